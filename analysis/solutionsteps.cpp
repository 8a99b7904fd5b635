/*
 * Works through the tabular minimisation of one output and prints it as German text. The
 * constructor does all the computing: it lists the implicants by number of free inputs, numbers
 * the primes that cover a one, marks the essential ones and has CMinimizer::Cover choose among
 * them. ToText only formats the stored result. Primes are identified by their index in m_primes,
 * which m_essential and m_chosen share, and are printed counting from 1.
 */
#include "analysis/solutionsteps.h"

#include <algorithm>
#include <map>

#include "analysis/expression.h"
#include "analysis/minimizer.h"

namespace {

// Don't-cares pass, so a cube made only of them counts as an implicant too.
bool Inside(int inputs, const CCube& cube, const std::vector<char>& values) {
    for (const std::uint32_t m : cube.Minterms(inputs)) {
        if (values[m] == VALUE_LOW) {
            return false;
        }
    }
    return true;
}

// Text already at or over the width comes back unchanged, never cut.
std::string Pad(std::string text, std::size_t width) {
    // Columns are counted in characters; a UTF-8 sign counts once.
    std::size_t shown = 0;
    for (const char c : text) {
        shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    if (shown < width) {
        text.append(width - shown, ' ');
    }
    return text;
}

std::string MintermList(const std::vector<std::uint32_t>& minterms) {
    std::string text;
    for (const std::uint32_t m : minterms) {
        text += (text.empty() ? "" : ",") + std::to_string(m);
    }
    return text;
}

}  // namespace

// `values` needs an entry for each of the 2^inputs minterms. All 3^inputs cubes are tested, 81 for
// four inputs, so the cost climbs quickly with the inputs.
CSolutionSteps::CSolutionSteps(int inputs, const std::vector<char>& values) : m_nInputs(inputs) {
    const std::uint32_t all = (1u << inputs) - 1;
    // Every implicant, by its number of free inputs; in ascending pattern order.
    std::vector<std::vector<CCube>> byFree(static_cast<std::size_t>(inputs) + 1);
    for (std::uint32_t mask = 0; mask <= all; ++mask) {
        // Steps through the subsets of `mask` downwards: mask 5 gives 5, 4, 1, 0. The end test
        // comes after the work because 0 has to be tried as well, and one step further would wrap
        // round to `mask`.
        for (std::uint32_t value = mask;; value = (value - 1) & mask) {
            const CCube cube{mask, value};
            if (Inside(inputs, cube, values)) {
                byFree[static_cast<std::size_t>(inputs - cube.Literals())].push_back(cube);
            }
            if (value == 0) {
                break;
            }
        }
    }
    for (std::uint32_t m = 0; m <= all; ++m) {
        if (values[m] == VALUE_HIGH) {
            m_ones.push_back(m);
        }
    }
    for (std::size_t k = 0; k < byFree.size(); ++k) {
        // Fixing a free input of an implicant gives another implicant, so once a column is empty
        // all later ones are too. A function without ones or don't-cares gets no columns.
        if (byFree[k].empty()) {
            break;
        }
        Column column;
        column.freeInputs = static_cast<int>(k);
        std::vector<CCube>& cubes = byFree[k];
        // This order also decides the numbers of the primes, which are handed out in the loop
        // below.
        std::sort(cubes.begin(), cubes.end(), [inputs](const CCube& a, const CCube& b) {
            return a.Minterms(inputs) < b.Minterms(inputs);
        });
        // The map sorts the groups by the number of ones in the pattern and leaves out empty
        // groups.
        std::map<int, std::vector<Entry>> groups;
        for (const CCube& cube : cubes) {
            Entry entry;
            entry.cube = cube;
            entry.minterms = cube.Minterms(inputs);
            // Merged when freeing one more input still gives an implicant.
            for (int j = 0; j < inputs && !entry.merged; ++j) {
                const std::uint32_t bit = 1u << j;
                if ((cube.mask & bit) != 0) {
                    // The bit is cleared in the value as well, since a free input must not keep a
                    // value. With three inputs, minterm 5 freed in bit 0 becomes mask 6, value 4,
                    // and counts as merged unless minterm 4 is a zero.
                    entry.merged = Inside(inputs, {cube.mask & ~bit, cube.value & ~bit}, values);
                }
            }
            const bool useful =
                std::any_of(entry.minterms.begin(), entry.minterms.end(),
                            [&](std::uint32_t m) { return values[m] == VALUE_HIGH; });
            // A cube that can't grow but holds only don't-cares gets no number and stays out of
            // the cover table. Taking the size after the push counts from 1, which leaves 0 to
            // mean no prime.
            if (!entry.merged && useful) {
                m_primes.push_back(cube);
                entry.prime = m_primes.size();
            }
            groups[__builtin_popcount(cube.value)].push_back(entry);
        }
        for (auto& [ones, entries] : groups) {
            column.groups.push_back(std::move(entries));
        }
        m_columns.push_back(std::move(column));
    }
    m_essential.assign(m_primes.size(), false);
    m_chosen.assign(m_primes.size(), false);
    // A prime is essential when some one has no other prime over it. For two inputs with ones 0, 1
    // and 3 the primes are {0,1} and {1,3}: 0 needs the first and 3 the second, while 1 lies in
    // both and settles nothing.
    for (std::size_t o = 0; o < m_ones.size(); ++o) {
        std::size_t count = 0;
        std::size_t last = 0;
        for (std::size_t p = 0; p < m_primes.size(); ++p) {
            if (Covers(p, o)) {
                ++count;
                last = p;
            }
        }
        if (count == 1) {
            m_essential[last] = true;
        }
    }
    bool optimal = true;
    for (const std::size_t p : CMinimizer::Cover(inputs, values, m_primes, optimal)) {
        m_chosen[p] = true;
    }
}

// `one` is a position in m_ones, not a minterm number.
bool CSolutionSteps::Covers(std::size_t prime, std::size_t one) const {
    return m_primes[prime].Contains(m_ones[one]);
}

std::string CSolutionSteps::ToText(const std::vector<std::string>& names) const {
    std::string text;
    std::string heading;
    for (const std::string& name : names) {
        heading += (heading.empty() ? "" : " ") + name;
    }
    text += "Schritt 1: Implikanten zusammenfassen (Eingänge " + heading + ")\n";
    text += "  ✓ = mit einem Nachbarn zusammengefasst, P = Primimplikant\n\n";
    for (const Column& column : m_columns) {
        text += "Spalte " + std::to_string(column.freeInputs + 1) + " (" +
                std::to_string(column.freeInputs) + " freie Eingänge)\n";
        for (const std::vector<Entry>& group : column.groups) {
            for (const Entry& entry : group) {
                const std::vector<char> pattern = entry.cube.Pattern(m_nInputs);
                std::string line = "  " + std::string(pattern.begin(), pattern.end()) + "  ";
                // Longer lists push the mark to the right: all 16 minterms of four inputs take 39
                // characters with the brackets.
                line += Pad("(" + MintermList(entry.minterms) + ")", 26);
                if (entry.merged) {
                    line += "✓";
                } else if (entry.prime != 0) {
                    line += "P" + std::to_string(entry.prime);
                } else {
                    line += "nur Don't-Care";
                }
                text += line + "\n";
            }
            text += "  ----\n";
        }
        text += "\n";
    }
    text += "Schritt 2: Primimplikanten\n";
    for (std::size_t p = 0; p < m_primes.size(); ++p) {
        // Wrapping the prime in a form of one term lets CExpression write it with the input names.
        CMinimalForm single;
        single.terms = {m_primes[p]};
        text += "  P" + std::to_string(p + 1) + " = " +
                CExpression::FromForm(single, m_nInputs).ToText(names) + "\n";
    }
    // Every one lies in some numbered prime, so this happens only when there are no ones, even if
    // there are don't-cares.
    if (m_primes.empty()) {
        text += "  keine: die Funktion ist 0\n";
    }
    text += "\nSchritt 3: Überdeckungstabelle (X = deckt die Eins, * = wesentlich)\n";
    std::size_t width = 4;
    for (const std::uint32_t one : m_ones) {
        // One more than the digits keeps a blank between neighbours: minterm 1000 widens the
        // columns to 5.
        width = std::max(width, std::to_string(one).size() + 1);
    }
    // Must match the width of the row labels below, or the crosses no longer stand under their
    // minterms.
    std::string header = Pad("", 7);
    for (const std::uint32_t one : m_ones) {
        header += Pad(std::to_string(one), width);
    }
    text += header + "\n";
    for (std::size_t p = 0; p < m_primes.size(); ++p) {
        std::string line = Pad((m_essential[p] ? "*P" : " P") + std::to_string(p + 1), 7);
        for (std::size_t o = 0; o < m_ones.size(); ++o) {
            line += Pad(Covers(p, o) ? "X" : ".", width);
        }
        text += line + "\n";
    }
    text += "\nSchritt 4: Auswahl\n";
    std::string essential;
    std::string chosen;
    // Any cover must contain the essential primes, so the second list is expected to repeat the
    // first and add what the remaining ones need.
    for (std::size_t p = 0; p < m_primes.size(); ++p) {
        if (m_essential[p]) {
            essential += (essential.empty() ? "" : ", ") + ("P" + std::to_string(p + 1));
        }
        if (m_chosen[p]) {
            chosen += (chosen.empty() ? "" : ", ") + ("P" + std::to_string(p + 1));
        }
    }
    text += "  wesentlich: " + (essential.empty() ? std::string("keiner") : essential) + "\n";
    text += "  gewählt (die wenigsten Terme, dann die wenigsten Literale): " +
            (chosen.empty() ? std::string("keiner") : chosen) + "\n";
    return text;
}
