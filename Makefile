# Entry points. `make run` and `make test` install what is missing first.
BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build run test sanitize fuzz bench bench-peers format format-check medium

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/tavex $(ARGS)

# The distribution medium in $(BUILD)/medium: tavinst, uninstall, data/ and help/.
medium: configure
	cmake --build $(BUILD) --target medium -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The toolkit-free libraries and their tests with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer, built by clang.
sanitize: deps
	@test -f $(SAN_BUILD)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Debug -DQUARN_CORE_ONLY=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS on its seed corpus.
FUZZ_SECONDS ?= 60
fuzz: deps
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Debug -DQUARN_CORE_ONLY=ON -DQUARN_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/bin/*_bench; do echo "== $$b"; $$b; done

# tavsim against Icarus Verilog on the same gate netlists; the peer simulator is installed by
# the benchmark's own script, not by deps.
bench-peers: build
	bash bench/peers/install-deps
	bench/peers/run --build $(BUILD) --jobs $(JOBS)

# clang-format over the tracked C++ sources; format-check only lists what would change.
format: deps
	bash scripts/format

format-check: deps
	bash scripts/format --check
