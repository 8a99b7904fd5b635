#include "model/idindex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Numbers as first seen, whichever way an id is kept (direct slot or hashed bytes).
class CReferenceIndex {
public:
    std::size_t Intern(const std::string& id) {
        return m_ids.emplace(id, m_ids.size()).first->second;
    }
    std::size_t Find(const std::string& id) const {
        const auto it = m_ids.find(id);
        return it == m_ids.end() ? CIdIndex::NOT_FOUND : it->second;
    }

private:
    std::map<std::string, std::size_t> m_ids;
};

TEST(IdIndex, NumbersIdsAsFirstSeenWhateverTheirForm) {
    // "#n" beyond the direct bound is hashed; once the bound has grown past it, the same id
    // must still give its first number, as must ids that only look numbered.
    const std::vector<std::string> ids = {
        "#5000", "#0",    "#00",   "#07",   "#7", "#",     "#-1",   "#12345678", "#1234567890123",
        "a#1",   "#4100", "#4097", "#4096", "#8", "#5000", "#4100", "# 1",       "#1x",
        "#01",   "#1",
    };
    CIdIndex index;
    CReferenceIndex reference;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(index.Intern(id), reference.Intern(id));
    }
    // Enough ids for the bound to pass #5000 and #4100, each interned twice.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 1200; ++i) {
            const std::string id = "#" + std::to_string(i * 7);
            ASSERT_EQ(index.Intern(id), reference.Intern(id)) << id;
        }
    }
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(index.Intern(id), reference.Intern(id));
        EXPECT_EQ(index.Find(id), reference.Find(id));
    }
    EXPECT_EQ(index.Find("#99999"), CIdIndex::NOT_FOUND);
    EXPECT_EQ(index.Find("#6"), CIdIndex::NOT_FOUND);
}

TEST(IdIndex, RandomIdsWithAndWithoutADirectBoundMatchTheReference) {
    for (const std::size_t bound : {std::size_t{0}, std::size_t{100000}}) {
        SCOPED_TRACE(bound);
        std::mt19937 random(11);
        CIdIndex index;
        index.SetDirectBound(bound);
        CReferenceIndex reference;
        for (int i = 0; i < 20000; ++i) {
            const unsigned pick = random() % 8;
            const unsigned n = pick < 5 ? random() % 30000 : random() % 4000000;
            const std::string id = pick == 7 ? "#0" + std::to_string(n) : "#" + std::to_string(n);
            ASSERT_EQ(index.Intern(id), reference.Intern(id)) << id;
        }
        for (unsigned n = 0; n < 30000; n += 13) {
            const std::string id = "#" + std::to_string(n);
            ASSERT_EQ(index.Find(id), reference.Find(id)) << id;
        }
    }
}

}  // namespace
