/*
 * Joins the language and country of SDL's first preferred locale.
 */
#include "platform/i18n/detail/PreferredLocale.h"

#include <SDL.h>

namespace i18n::detail {

std::string PreferredLocale() {
    std::string name;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            name = locales[0].language;
            if (locales[0].country) name += std::string("_") + locales[0].country;
        }
        // The strings belong to SDL's list, so they are copied before it goes.
        SDL_free(locales);
    }
    return name;
}

}  // namespace i18n::detail
