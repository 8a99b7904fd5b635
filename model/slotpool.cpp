#include "model/slotpool.h"

#include <mutex>
#include <vector>

namespace slotpool {

char* NewBlock() {
    // Every block of every thread stays listed, so that none is lost when a thread ends.
    static std::mutex mutex;
    static auto* const blocks = new std::vector<char*>;
    auto* block = static_cast<char*>(::operator new(kBlockBytes));
    const std::lock_guard<std::mutex> lock(mutex);
    blocks->push_back(block);
    return block;
}

}  // namespace slotpool
