// rate/name_set.h
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tinta::rate {

// The gamut file names given out so far, kept whole in one buffer (a name's
// bytes after their length) with an open-addressed table of hashes and
// places: a name and 32 bytes a light, so a run of millions of lights stays
// small, and two names of one hash are still told apart.
class NameSet {
public:
    // True when name was not in the set; adds it.
    bool insert(std::string_view name) {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return insert(name, hash);
    }

    // insert with the name's hash given, for the tests' collisions.
    bool insert(std::string_view name, std::uint64_t hash) {
        if (2 * (m_count + 1) > m_slots.size()) grow();
        std::size_t i = std::size_t(hash) & (m_slots.size() - 1);
        for (; m_slots[i].place != 0; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i].hash == hash && nameAt(m_slots[i].place) == name) return false;
        }
        m_slots[i] = {hash, m_names.size() + 1};
        const auto size = static_cast<std::uint32_t>(name.size());
        m_names.append(reinterpret_cast<const char*>(&size), sizeof size);
        m_names.append(name);
        ++m_count;
        return true;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t place = 0;  // 1 + the name's offset in m_names; 0 marks a free slot
    };

    [[nodiscard]] std::string_view nameAt(std::size_t place) const {
        std::uint32_t size = 0;
        std::memcpy(&size, m_names.data() + place - 1, sizeof size);
        return std::string_view(m_names).substr(place - 1 + sizeof size, size);
    }

    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(m_slots.size() * 2, 1024));
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.place == 0) continue;
            std::size_t i = std::size_t(slot.hash) & (m_slots.size() - 1);
            while (m_slots[i].place != 0) i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::string m_names;
    std::size_t m_count = 0;
};

}  // namespace tinta::rate
