/*
 * Numbers ids by two routes: a small "#n" indexes m_byNumber directly, and other ids go through a
 * hash table. Both draw on the counter m_nIds, so numbers follow first-seen order across the
 * routes. Lookups try the direct slot first, then the table.
 */
#include "model/idindex.h"

#include <algorithm>
#include <functional>

namespace {

std::uint32_t HashId(std::string_view id) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
}

}  // namespace

std::int64_t CIdIndex::NumberOf(std::string_view id) {
    // Leading zeros are refused so that "#07" and "#7" stay distinct ids. At most 11 digits pass,
    // which 64 bits hold without overflow.
    if (id.size() < 2 || id.size() > 12 || id[0] != '#' || (id[1] == '0' && id.size() > 2)) {
        return -1;
    }
    std::int64_t n = 0;
    for (std::size_t i = 1; i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9') {
            return -1;
        }
        n = n * 10 + (id[i] - '0');
    }
    return n;
}

std::size_t CIdIndex::FindHashed(std::string_view id, std::uint32_t hash) const {
    const std::size_t key = openaddressing::Probe(m_byId, hash, [this, id](std::size_t k) {
        return std::string_view(m_chars).substr(m_keys[k].offset, m_keys[k].length) == id;
    });
    return key == NOT_FOUND ? NOT_FOUND : m_keys[key].number;
}

std::size_t CIdIndex::Find(std::string_view id) const {
    return FindNumbered(id, NumberOf(id));
}

std::size_t CIdIndex::FindNumbered(std::string_view id, std::int64_t number) const {
    if (IsDirect(number)) {
        const auto n = static_cast<std::size_t>(number);
        if (n < m_byNumber.size() && m_byNumber[n] != 0) {
            return m_byNumber[n] - 1;
        }
        // A "#n" beyond the direct bound when it came is hashed, and stays so.
        if (m_nHashedNumbers == 0) {
            return NOT_FOUND;
        }
    }
    return m_keys.empty() ? NOT_FOUND : FindHashed(id, HashId(id));
}

std::size_t CIdIndex::InternOther(std::string_view id) {
    const std::int64_t direct = NumberOf(id);
    if (const std::size_t known = FindNumbered(id, direct); known != NOT_FOUND) {
        return known;
    }
    // The bound grows with m_nIds: with no ids and no set bound, "#4095" is direct but "#4096" is
    // hashed. One id later "#4096" counts as direct, yet its slot is empty, so FindNumbered must
    // still reach the table.
    const bool isDirect = IsDirect(direct);
    const std::size_t number = m_nIds++;
    if (isDirect) {
        const auto n = static_cast<std::size_t>(direct);
        if (n >= m_byNumber.size()) {
            // At least doubling keeps repeated growth cheap: from 10 slots, n = 12 gives 20 and n
            // = 30 gives 31.
            m_byNumber.resize(std::max(n + 1, 2 * m_byNumber.size()), 0);
        }
        m_byNumber[n] = static_cast<std::uint32_t>(number + 1);
    } else {
        openaddressing::Reserve(m_byId, m_keys.size() + 1);
        // The index stored is that of the key pushed next, so this must precede the push_back.
        openaddressing::Insert(m_byId, HashId(id), m_keys.size());
        m_keys.push_back({static_cast<std::uint32_t>(m_chars.size()),
                          static_cast<std::uint32_t>(id.size()),
                          static_cast<std::uint32_t>(number)});
        m_chars.append(id);
        m_nHashedNumbers += direct >= 0;
    }
    return number;
}
