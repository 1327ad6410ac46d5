#include "lookandfeel/userLookAnddFeel_V4Custom.h"

namespace juce
{
namespace
{
const StringArray& installedFamilies()
{
    static const StringArray families = Font::findAllTypefaceNames();
    return families;
}

String firstInstalled (std::initializer_list<const char*> candidates)
{
    for (auto* name : candidates)
        if (installedFamilies().contains (name, true))
            return name;
    return {};
}
} // namespace

userLookAnddFeel_V4Custom::userLookAnddFeel_V4Custom() = default;

String userLookAnddFeel_V4Custom::resolveFamily (const String& requested)
{
    if (installedFamilies().contains (requested, true))
        return requested;

    const bool isSans = requested == Font::getDefaultSansSerifFontName()
                        || requested.startsWithIgnoreCase ("Arial");
    if (isSans)
    {
        auto sans = firstInstalled ({ "Liberation Sans", "Arimo", "DejaVu Sans" });
        if (sans.isNotEmpty())
            return sans;
    }

    if (requested == Font::getDefaultMonospacedFontName() || requested.containsIgnoreCase ("Mono"))
    {
        auto mono = firstInstalled ({ "PT Mono", "Liberation Mono", "DejaVu Sans Mono" });
        if (mono.isNotEmpty())
            return mono;
    }

    return requested;
}

Typeface::Ptr userLookAnddFeel_V4Custom::getTypefaceForFont (const Font& font)
{
    const auto requested = font.getTypefaceName();
    const auto family = resolveFamily (requested);

    if (family != requested)
    {
        Font mapped (font);
        mapped.setTypefaceName (family);
        return Typeface::createSystemTypefaceFor (mapped);
    }

    return LookAndFeel_V4::getTypefaceForFont (font);
}
} // namespace juce
