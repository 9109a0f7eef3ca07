#pragma once

// Damaged copies of a drawing's lines for the reader's tests: a few lines changed (to one of
// the replacements), dropped, repeated or cut off at, drawn from a seeded sequence so that
// every run damages alike.

#include <string>
#include <vector>

namespace KvTest
{
class DrawingDamage
{
public:
    DrawingDamage(unsigned int seed, std::vector<std::string> replacements)
        : m_state(seed), m_replacements(std::move(replacements))
    {
    }

    // A copy with 1 to maxEdits edits.
    std::vector<std::string> damaged(std::vector<std::string> lines, unsigned int maxEdits)
    {
        for (unsigned int edit = 0, edits = 1 + next(maxEdits); edit < edits && !lines.empty(); ++edit)
        {
            const unsigned int at = next(static_cast<unsigned int>(lines.size()));
            switch (next(4))
            {
            case 0:
                lines[at] = m_replacements[next(static_cast<unsigned int>(m_replacements.size()))];
                break;
            case 1:
                lines.erase(lines.begin() + at);
                break;
            case 2:
                lines.insert(lines.begin() + at, lines[next(static_cast<unsigned int>(lines.size()))]);
                break;
            default:
                lines.resize(at);
                break;
            }
        }
        return lines;
    }

private:
    unsigned int next(unsigned int n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % n;
    }

    unsigned int m_state;
    std::vector<std::string> m_replacements;
};
} // namespace KvTest
