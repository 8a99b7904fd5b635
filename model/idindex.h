#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/openaddressing.h"

// Distinct ids, numbered 0, 1, ... in the order they are first seen. Ids of the form the
// writer makes ("#n", n without leading zeros) index a vector directly and keep no bytes;
// any other byte string is hashed and its bytes are kept in one block, so an id costs a few
// bytes, not a string of its own.
class CIdIndex {
public:
    static constexpr std::size_t NOT_FOUND = openaddressing::NOT_FOUND;

    // The number of `id` (byte-wise); a new id gets the next number.
    std::size_t Intern(std::string_view id) {
        // The writer's "#n" whose slot the direct vector has already: no call, no second
        // parse (most ids of a file, each seen once registered and once linked to).
        if (id.size() >= 2 && id.size() <= 8 && id[0] == '#' && (id[1] != '0' || id.size() == 2)) {
            std::size_t n = 0;
            for (std::size_t i = 1; i < id.size(); ++i) {
                const auto digit = static_cast<unsigned>(id[i] - '0');
                if (digit > 9) {
                    return InternOther(id);
                }
                n = n * 10 + digit;
            }
            if (n < m_byNumber.size()) {
                if (m_byNumber[n] != 0) {
                    return m_byNumber[n] - 1;
                }
                // A "#n" hashed when it came beyond the bound stays so: then the full path.
                if (m_nHashedNumbers == 0 && IsDirect(static_cast<std::int64_t>(n))) {
                    m_byNumber[n] = static_cast<std::uint32_t>(m_nIds + 1);
                    return m_nIds++;
                }
            }
        }
        return InternOther(id);
    }
    // The number of `id`; NOT_FOUND when it was never interned.
    std::size_t Find(std::string_view id) const;
    // Lets "#n" ids up to `bound` index the vector directly even before as many ids came
    // (links often name ids the file registers later); the caller bounds it by its input.
    void SetDirectBound(std::size_t bound) { m_nDirectBound = bound; }

private:
    struct Key {
        std::uint32_t offset;  // in m_chars
        std::uint32_t length;
        std::uint32_t number;
    };

    // Intern for what the inline path leaves.
    std::size_t InternOther(std::string_view id);
    // The n of a "#n" id, or -1.
    static std::int64_t NumberOf(std::string_view id);
    // Find with the id's NumberOf already taken.
    std::size_t FindNumbered(std::string_view id, std::int64_t number) const;
    // Whether the n of a "#n" id has a slot in the direct vector now.
    bool IsDirect(std::int64_t number) const {
        // The bound keeps a hostile "#999999999" from sizing the vector; such ids are hashed.
        return number >= 0 &&
               static_cast<std::uint64_t>(number) < std::max(8 * m_nIds + 4096, m_nDirectBound);
    }
    // The number of a hashed id, or NOT_FOUND.
    std::size_t FindHashed(std::string_view id, std::uint32_t hash) const;

    std::vector<std::uint32_t> m_byNumber;     // n -> number + 1 (0: none)
    std::vector<openaddressing::Slot> m_byId;  // the other ids, by index in m_keys
    std::vector<Key> m_keys;
    std::string m_chars;
    std::size_t m_nIds = 0;
    std::size_t m_nHashedNumbers = 0;
    std::size_t m_nDirectBound = 0;  // "#n" ids that came beyond the direct bound
};
