/*
 * Finds installed outline font files through fontconfig and turns one face of such a file into a
 * JUCE CustomTypeface built from FreeType outlines. facesOf asks fontconfig for the files of a
 * family, opens each with FreeType to read the names stored in the file, keeps the scalable
 * matches and sorts them with regular faces first; find and isInstalled both rest on it. load
 * opens the chosen face with the one shared FreeType library and hands it to FileTypeface, which
 * turns a glyph into a path only when JUCE first asks for that character. A missing character may
 * be drawn from a fallback face, opened only on first need.
 */
#include "lookandfeel/InstalledFontFile.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
struct FontConfig
{
    // FcInitLoadConfigAndFonts may return null; the destructor and facesOf both test for that.
    FontConfig() : config (FcInitLoadConfigAndFonts()) {}
    ~FontConfig()
    {
        if (config != nullptr)
            FcConfigDestroy (config);
    }
    FcConfig* config;
};

struct FreeTypeLibrary : juce::ReferenceCountedObject
{
    FreeTypeLibrary()
    {
        // A failed init leaves library null, which openFace and facesOf test before opening any
        // face.
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
    }
    ~FreeTypeLibrary() override
    {
        if (library != nullptr)
            FT_Done_FreeType (library);
    }
    FT_Library library = nullptr;
    using Ptr = juce::ReferenceCountedObjectPtr<FreeTypeLibrary>;
};

FreeTypeLibrary::Ptr sharedLibrary()
{
    // The message thread asks for typefaces; any typeface alive keeps the
    // library it was opened with.
    static FreeTypeLibrary::Ptr library = new FreeTypeLibrary();
    // Each caller gets its own counted reference to the one library made on the first call.
    return library;
}

/** The face of a font file, its Unicode characters mapped; nullptr when the
    file does not open. */
FT_Face openFace (const FreeTypeLibrary& library, const InstalledFontFile& file)
{
    FT_Face face = nullptr;
    // An empty InstalledFontFile, the default fallback of load(), fails exists() here, so no face
    // is opened for it.
    if (! file.exists() || library.library == nullptr
        || FT_New_Face (library.library, file.file.getFullPathName().toRawUTF8(), file.faceIndex, &face) != 0)
        return nullptr;

    // The typefaces draw Unicode text.
    if (FT_Select_Charmap (face, ft_encoding_unicode) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap (face, face->charmaps[0]);

    return face;
}

/** Fontconfig's configuration, read from its cache the first time it is needed. */
FcConfig* fontConfig()
{
    // A function-local static: the configuration is loaded once, on the first call, and destroyed
    // by FontConfig's destructor at program exit.
    static FontConfig instance;
    return instance.config;
}

struct Candidate
{
    juce::File file;
    int index;
    juce::String family, style;
};

/** Regular faces before the others, as the system typefaces order them. */
int styleRank (const juce::String& style)
{
    // Only the exact names Regular, Roman and Book rank 0 to 2; "Bold Italic" ranks 3 because the
    // Bold test comes first, "Italic" ranks 4 and a style such as "Light" ranks 5.
    if (style == "Regular")
        return 0;
    if (style == "Roman")
        return 1;
    if (style == "Book")
        return 2;
    if (style.containsIgnoreCase ("Bold"))
        return 3;
    if (style.containsIgnoreCase ("Italic"))
        return 4;
    return 5;
}

/** Every scalable face fontconfig lists under the family, with the family and
    style names FreeType reads from the file, the names typefaces are known by. */
std::vector<Candidate> facesOf (const juce::String& family, bool ignoringCase)
{
    std::vector<Candidate> result;
    auto* config = fontConfig();
    if (config == nullptr || family.isEmpty())
        return result;

    // The pattern asks for scalable faces of the family, and the object set limits the listing to
    // each face's file and index; the unique_ptrs free all three fontconfig objects on every
    // return path.
    std::unique_ptr<FcPattern, decltype (&FcPatternDestroy)> pattern (FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString (pattern.get(), FC_FAMILY, (const FcChar8*) family.toRawUTF8());
    FcPatternAddBool (pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcObjectSet, decltype (&FcObjectSetDestroy)> objects (FcObjectSetBuild (FC_FILE, FC_INDEX, nullptr),
                                                                      FcObjectSetDestroy);
    std::unique_ptr<FcFontSet, decltype (&FcFontSetDestroy)> set (FcFontList (config, pattern.get(), objects.get()),
                                                                  FcFontSetDestroy);
    if (set == nullptr)
        return result;

    auto library = sharedLibrary();
    for (int i = 0; i < set->nfont; ++i)
    {
        FcChar8* path = nullptr;
        int index = 0;
        // An entry without a file path is skipped; a missing index leaves index at 0, the file's
        // first face.
        if (FcPatternGetString (set->fonts[i], FC_FILE, 0, &path) != FcResultMatch || path == nullptr)
            continue;
        FcPatternGetInteger (set->fonts[i], FC_INDEX, 0, &index);

        FT_Face face = nullptr;
        if (library->library == nullptr || FT_New_Face (library->library, (const char*) path, index, &face) != 0)
            continue;
        // fontconfig's listing is not the final test: a face is kept only when FreeType finds it
        // scalable and its stored family name equals the asked one, exactly for find or ignoring
        // case for isInstalled.
        if ((face->face_flags & FT_FACE_FLAG_SCALABLE) != 0 && face->family_name != nullptr
            && (ignoringCase ? family.equalsIgnoreCase (juce::String (face->family_name))
                             : family == juce::String (face->family_name)))
            result.push_back ({ juce::File (juce::CharPointer_UTF8 ((const char*) path)), index, juce::String (face->family_name),
                                juce::String (face->style_name != nullptr ? face->style_name : "") });
        // Only names and location are kept, so the face is closed here; load opens the file again.
        FT_Done_Face (face);
    }

    // The same order whichever way fontconfig listed them: regular faces
    // first, then by style, face and file.
    std::sort (result.begin(), result.end(), [] (const Candidate& a, const Candidate& b) {
        // Example: faces styled Italic, Regular and Bold sort as Regular (0), Bold (3), Italic
        // (4); faces of the same style fall back to face index and then path, so find's picks do
        // not depend on fontconfig's listing order.
        return std::make_tuple (styleRank (a.style), a.style, a.index, a.file.getFullPathName())
               < std::make_tuple (styleRank (b.style), b.style, b.index, b.file.getFullPathName());
    });
    return result;
}

/** A face of a font file as glyph outlines in em-height units: the
    system typefaces' own reading (unhinted outlines, scaled by ascent plus
    descent, kerning from the file's table). A character the face lacks
    takes the fallback face's glyph. */
class FileTypeface : public juce::CustomTypeface
{
public:
    FileTypeface (FreeTypeLibrary::Ptr lib, FT_Face f, InstalledFontFile fallback)
        : library (std::move (lib)), face (f), fallbackFile (std::move (fallback))
    {
        // The ascent is stored as a fraction of ascent plus descent, FreeType's descender being
        // negative: ascender 800 and descender -200 give 800 / 1000 = 0.8. The space is the
        // default character.
        setCharacteristics (juce::String (face->family_name), juce::String (face->style_name != nullptr ? face->style_name : ""),
                            (float) face->ascender / (float) (face->ascender - face->descender), L' ');
    }

    ~FileTypeface() override
    {
        if (fallbackFace != nullptr)
            FT_Done_Face (fallbackFace);
        FT_Done_Face (face);
    }

    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        // Glyph index 0 means the face lacks the character; the fallback is tried first, and if it
        // gives nothing the face's own glyph 0, its missing-glyph box, is loaded below.
        const auto glyphIndex = FT_Get_Char_Index (face, (FT_ULong) character);

        if (glyphIndex == 0 && loadFallbackGlyph (character))
            return true;

        // The load flags keep coordinates in unhinted font units; a glyph that is not an outline,
        // such as a bitmap-only one, is refused.
        if (FT_Load_Glyph (face, glyphIndex, outlineLoadFlags) != 0
            || face->glyph->format != ft_glyph_format_outline)
            return false;

        // Dividing by ascent minus descent maps font units to a typeface height of 1: with
        // ascender 800 and descender -200, a 500-unit advance becomes 0.5.
        const auto scale = 1.0f / (float) (face->ascender - face->descender);
        juce::Path shape;
        if (! outlineToPath (shape, face->glyph->outline, scale))
            return false;

        addGlyph (character, shape, (float) face->glyph->metrics.horiAdvance * scale);

        // Pairs are added with this glyph on the left, for each right-hand character the face
        // maps.
        if ((face->face_flags & FT_FACE_FLAG_KERNING) != 0)
            addKerning ((juce::uint32) character, glyphIndex);

        return true;
    }

private:
    static constexpr FT_Int32 outlineLoadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM
                                                 | FT_LOAD_NO_HINTING;

    /** The fallback face's glyph of a printable character, at this face's em
        size; no kerning, as the two faces share no pairs. */
    bool loadFallbackGlyph (juce::juce_wchar character)
    {
        // Control characters keep the face's own advance: they are laid out, never drawn.
        if (character < 0x20 || (character >= 0x7f && character < 0xa0))
            return false;

        // The flag records that opening was tried, so a fallback that fails to open is not retried
        // for every missing character.
        if (! fallbackOpened)
        {
            // Opened when first needed: hardly any text holds a character the face lacks.
            fallbackOpened = true;
            fallbackFace = openFace (*library, fallbackFile);
        }

        if (fallbackFace == nullptr)
            return false;

        const auto glyphIndex = FT_Get_Char_Index (fallbackFace, (FT_ULong) character);
        if (glyphIndex == 0 || FT_Load_Glyph (fallbackFace, glyphIndex, outlineLoadFlags) != 0
            || fallbackFace->glyph->format != ft_glyph_format_outline)
            return false;

        // The fallback's units are converted to this face's units through the two em sizes, then
        // divided by this face's height. Example: this face at 1000 units per em with ascender 800
        // and descender -200, fallback at 2048 units per em: a 2048-unit fallback advance becomes
        // 2048 × 1000 / (2048 × 1000) = 1.0, one em of this face.
        const auto scale = (float) face->units_per_EM
                           / ((float) fallbackFace->units_per_EM * (float) (face->ascender - face->descender));
        juce::Path shape;
        if (! outlineToPath (shape, fallbackFace->glyph->outline, scale))
            return false;

        addGlyph (character, shape, (float) fallbackFace->glyph->metrics.horiAdvance * scale);
        return true;
    }

    static bool outlineToPath (juce::Path& path, const FT_Outline& outline, float scaleX)
    {
        // Font outlines have y pointing up and JUCE paths y pointing down, so y is negated.
        const auto scaleY = -scaleX;
        const auto* contours = outline.contours;
        const auto* tags = outline.tags;
        const auto* points = outline.points;

        for (int c = 0; c < outline.n_contours; ++c)
        {
            // contours holds each contour's last point index, so a contour starts one past the
            // previous contour's end.
            const int startPoint = c == 0 ? 0 : contours[c - 1] + 1;
            const int endPoint = contours[c];

            for (int p = startPoint; p <= endPoint; ++p)
            {
                const auto x = scaleX * (float) points[p].x;
                const auto y = scaleY * (float) points[p].y;

                if (p == startPoint)
                {
                    // A contour that starts off the curve begins at its last point when that is on
                    // the curve, otherwise at the midpoint of the first and last points, the
                    // implied on-curve point between them.
                    if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                    {
                        auto x2 = scaleX * (float) points[endPoint].x;
                        auto y2 = scaleY * (float) points[endPoint].y;

                        if (FT_CURVE_TAG (tags[endPoint]) != FT_CURVE_TAG_ON)
                        {
                            x2 = (x + x2) * 0.5f;
                            y2 = (y + y2) * 0.5f;
                        }
                        path.startNewSubPath (x2, y2);
                    }
                    else
                    {
                        path.startNewSubPath (x, y);
                    }
                }

                if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_ON)
                {
                    // The on-curve start point was already used by startNewSubPath, so only later
                    // on-curve points add lines.
                    if (p != startPoint)
                        path.lineTo (x, y);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                {
                    const int nextIndex = p == endPoint ? startPoint : p + 1;
                    auto x2 = scaleX * (float) points[nextIndex].x;
                    auto y2 = scaleY * (float) points[nextIndex].y;

                    // Two conic control points in a row imply an on-curve point at their midpoint,
                    // which ends this curve without using up the next point; otherwise the next
                    // point is the on-curve end and ++p skips it.
                    if (FT_CURVE_TAG (tags[nextIndex]) == FT_CURVE_TAG_CONIC)
                    {
                        x2 = (x + x2) * 0.5f;
                        y2 = (y + y2) * 0.5f;
                    }
                    else
                    {
                        ++p;
                    }
                    path.quadraticTo (x, y, x2, y2);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CUBIC)
                {
                    const int next1 = p + 1;
                    const int next2 = p == endPoint - 1 ? startPoint : p + 2;

                    // A cubic needs two off-curve points and then an on-curve one, wrapping to the
                    // contour's start; any other sequence fails the whole glyph.
                    if (p >= endPoint || FT_CURVE_TAG (tags[next1]) != FT_CURVE_TAG_CUBIC
                        || FT_CURVE_TAG (tags[next2]) != FT_CURVE_TAG_ON)
                        return false;

                    path.cubicTo (x, y,
                                  scaleX * (float) points[next1].x, scaleY * (float) points[next1].y,
                                  scaleX * (float) points[next2].x, scaleY * (float) points[next2].y);
                    p += 2;
                }
            }

            // Closing joins each contour back to its starting point.
            path.closeSubPath();
        }

        return true;
    }

    void addKerning (juce::uint32 character, juce::uint32 glyphIndex)
    {
        // Unscaled kerning comes in font units and is divided by the same height as the glyphs.
        const auto height = (float) (face->ascender - face->descender);

        FT_UInt rightGlyphIndex = 0;
        // Walks every character the charmap maps, in character order, until FT_Get_Next_Char gives
        // glyph index 0; each glyph loaded costs one kerning lookup per mapped character, and
        // pairs with zero kerning are not added.
        auto rightCharCode = FT_Get_First_Char (face, &rightGlyphIndex);

        while (rightGlyphIndex != 0)
        {
            FT_Vector kerning;
            if (FT_Get_Kerning (face, glyphIndex, rightGlyphIndex, ft_kerning_unscaled, &kerning) == 0 && kerning.x != 0)
                addKerningPair ((juce::juce_wchar) character, (juce::juce_wchar) rightCharCode, (float) kerning.x / height);

            rightCharCode = FT_Get_Next_Char (face, rightCharCode, &rightGlyphIndex);
        }
    }

    FreeTypeLibrary::Ptr library; // outlives the faces
    FT_Face face;
    const InstalledFontFile fallbackFile;
    FT_Face fallbackFace = nullptr;
    bool fallbackOpened = false;
};
} // namespace

InstalledFontFile InstalledFontFile::find (const juce::String& family, const juce::String& style)
{
    const auto faces = facesOf (family, false);

    // The asked style is tried against every face before Regular is, so a matching style wins over
    // a Regular face; the last resort is the face sorted first, the one with the best-ranked
    // style. The family must match exactly here.
    for (const auto& wanted : { style, juce::String ("Regular") })
        for (const auto& c : faces)
            if (c.style.equalsIgnoreCase (wanted))
                return { c.file, c.index };

    if (faces.empty())
        return {};
    return { faces.front().file, faces.front().index };
}

bool InstalledFontFile::isInstalled (const juce::String& family)
{
    // Unlike find, the family name is compared ignoring case.
    return ! facesOf (family, true).empty();
}

juce::Typeface::Ptr InstalledFontFile::load() const
{
    // The default fallback is empty, so openFace refuses it and a missing character keeps the
    // face's own glyph 0.
    return load (InstalledFontFile());
}

juce::Typeface::Ptr InstalledFontFile::load (const InstalledFontFile& fallback) const
{
    auto library = sharedLibrary();
    auto* face = openFace (*library, *this);
    if (face == nullptr)
        return nullptr;

    // The typeface takes the face and closes it in its destructor; the library reference travels
    // with it.
    return new FileTypeface (library, face, fallback);
}
