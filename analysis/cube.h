#pragma once

#include <cstdint>
#include <vector>

// A product of literals over n inputs. Input i is bit n-1-i of a minterm, so the first input is
// the most significant, as in the truth tables. A set bit of `mask` is an input the cube fixes,
// to the bit of `value` there; an input outside the mask is free.
struct CCube {
    std::uint32_t mask = 0;
    std::uint32_t value = 0;

    bool Contains(std::uint32_t minterm) const { return (minterm & mask) == value; }
    int Literals() const { return __builtin_popcount(mask); }
    bool operator==(const CCube& other) const = default;
    bool operator<(const CCube& other) const {
        return mask != other.mask ? mask < other.mask : value < other.value;
    }

    static CCube Minterm(int inputs, std::uint32_t minterm) {
        const std::uint32_t all = inputs >= 32 ? ~0u : (1u << inputs) - 1;
        return {all, minterm & all};
    }
    // The cube as a row of the tabular method: '0', '1' or '-' per input, first input first.
    std::vector<char> Pattern(int inputs) const;
    // Every minterm of the cube, ascending.
    std::vector<std::uint32_t> Minterms(int inputs) const;
};

// The value of one output for one input combination: 0, 1, or don't care.
constexpr char VALUE_LOW = '0';
constexpr char VALUE_HIGH = '1';
constexpr char VALUE_ANY = 'x';
