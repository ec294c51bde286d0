#pragma once
// The seven authored template lists, under the names the catalogue document and the level controller give
// them: the catalogue holds them as kinds, the level as templates built from those kinds. Positions in the
// gift, VIP and key-chest lists are stored in save files, so each list keeps its authored order.

#include <array>
#include <cstddef>
#include <vector>

template <class Item>
struct TemplateLists {
    std::vector<Item> objTemplates;
    std::vector<Item> specialTemplates;  // gifts
    std::vector<Item> VIPTemplates;
    std::vector<Item> keyTemplates;     // the key chest's
    std::vector<Item> shoesTemplates;   // the find-one level's
    std::vector<Item> dollarTemplates;  // the bonus level's one kind
    std::vector<Item> fruitsTemplates;  // the juice level's

    struct Named {
        const char* name;
        std::vector<Item> TemplateLists::*list;
    };
    static constexpr size_t kCount = 7;
    // A main level mixes the first this many lists.
    static constexpr size_t kMainLevelLists = 4;

    // Every list with its name, in the order above.
    static constexpr std::array<Named, kCount> All() {
        return {{
            {"objTemplates", &TemplateLists::objTemplates},
            {"specialTemplates", &TemplateLists::specialTemplates},
            {"VIPTemplates", &TemplateLists::VIPTemplates},
            {"keyTemplates", &TemplateLists::keyTemplates},
            {"shoesTemplates", &TemplateLists::shoesTemplates},
            {"dollarTemplates", &TemplateLists::dollarTemplates},
            {"fruitsTemplates", &TemplateLists::fruitsTemplates},
        }};
    }

    // Fills every list from the list of the same name in `from`, through `convert`.
    template <class Other, class Convert>
    void AssignFrom(const TemplateLists<Other>& from, Convert&& convert) {
        for (size_t i = 0; i < kCount; ++i)
            this->*All()[i].list = convert(from.*TemplateLists<Other>::All()[i].list);
    }
};
