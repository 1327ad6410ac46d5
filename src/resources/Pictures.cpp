/*
 * Maps a picture index to an embedded PNG decoded through juce::ImageCache. Three tables of
 * data-pointer and size pairs are built by a macro from the generated binary-data symbols and
 * checked at compile time against the counts the header declares. The three public picture
 * functions hand their table to one template that checks the index and decodes on first use, while
 * the connection picture picks between two fixed resources.
 */
#include "resources/Pictures.h"

#include <TolvekBinaryData.h>

#include <iterator>

namespace
{
// One embedded file's bytes and their length as the binary-data symbols give them; the pointer is
// not owned and lives for the whole program.
struct EmbeddedPicture
{
    const char* data;
    int size;
};

// Pastes name and name##Size, so each entry pairs a resource with its own size symbol; it is
// undefined after the tables to keep it local to them.
#define TOLVEK_PICTURE(name) { TolvekBinaryData::name, TolvekBinaryData::name##Size }
// Table order is value order: entry i is the picture for oscillator wave value i, so inserting or
// reordering an entry shifts every later picture.
const EmbeddedPicture oscWaves[] = {
    TOLVEK_PICTURE (osc_wave_00_png), TOLVEK_PICTURE (osc_wave_01_png), TOLVEK_PICTURE (osc_wave_02_png), TOLVEK_PICTURE (osc_wave_03_png),
    TOLVEK_PICTURE (osc_wave_04_png), TOLVEK_PICTURE (osc_wave_05_png), TOLVEK_PICTURE (osc_wave_06_png), TOLVEK_PICTURE (osc_wave_07_png),
    TOLVEK_PICTURE (osc_wave_08_png), TOLVEK_PICTURE (osc_wave_09_png), TOLVEK_PICTURE (osc_wave_10_png), TOLVEK_PICTURE (osc_wave_11_png),
    TOLVEK_PICTURE (osc_wave_12_png), TOLVEK_PICTURE (osc_wave_13_png), TOLVEK_PICTURE (osc_wave_14_png), TOLVEK_PICTURE (osc_wave_15_png),
    TOLVEK_PICTURE (osc_wave_16_png), TOLVEK_PICTURE (osc_wave_17_png), TOLVEK_PICTURE (osc_wave_18_png), TOLVEK_PICTURE (osc_wave_19_png),
    TOLVEK_PICTURE (osc_wave_20_png), TOLVEK_PICTURE (osc_wave_21_png), TOLVEK_PICTURE (osc_wave_22_png), TOLVEK_PICTURE (osc_wave_23_png),
    TOLVEK_PICTURE (osc_wave_24_png), TOLVEK_PICTURE (osc_wave_25_png), TOLVEK_PICTURE (osc_wave_26_png), TOLVEK_PICTURE (osc_wave_27_png),
    TOLVEK_PICTURE (osc_wave_28_png), TOLVEK_PICTURE (osc_wave_29_png), TOLVEK_PICTURE (osc_wave_30_png), TOLVEK_PICTURE (osc_wave_31_png),
    TOLVEK_PICTURE (osc_wave_32_png), TOLVEK_PICTURE (osc_wave_33_png), TOLVEK_PICTURE (osc_wave_34_png), TOLVEK_PICTURE (osc_wave_35_png),
    TOLVEK_PICTURE (osc_wave_36_png), TOLVEK_PICTURE (osc_wave_37_png), TOLVEK_PICTURE (osc_wave_38_png), TOLVEK_PICTURE (osc_wave_39_png),
    TOLVEK_PICTURE (osc_wave_40_png), TOLVEK_PICTURE (osc_wave_41_png), TOLVEK_PICTURE (osc_wave_42_png), TOLVEK_PICTURE (osc_wave_43_png),
    TOLVEK_PICTURE (osc_wave_44_png), TOLVEK_PICTURE (osc_wave_45_png), TOLVEK_PICTURE (osc_wave_46_png), TOLVEK_PICTURE (osc_wave_47_png),
    TOLVEK_PICTURE (osc_wave_48_png), TOLVEK_PICTURE (osc_wave_49_png), TOLVEK_PICTURE (osc_wave_50_png), TOLVEK_PICTURE (osc_wave_51_png),
    TOLVEK_PICTURE (osc_wave_52_png), TOLVEK_PICTURE (osc_wave_53_png), TOLVEK_PICTURE (osc_wave_54_png), TOLVEK_PICTURE (osc_wave_55_png),
    TOLVEK_PICTURE (osc_wave_56_png), TOLVEK_PICTURE (osc_wave_57_png), TOLVEK_PICTURE (osc_wave_58_png),
};
const EmbeddedPicture lfoWaves[] = {
    TOLVEK_PICTURE (lfo_wave_00_png), TOLVEK_PICTURE (lfo_wave_01_png), TOLVEK_PICTURE (lfo_wave_02_png), TOLVEK_PICTURE (lfo_wave_03_png),
    TOLVEK_PICTURE (lfo_wave_04_png), TOLVEK_PICTURE (lfo_wave_05_png), TOLVEK_PICTURE (lfo_wave_06_png), TOLVEK_PICTURE (lfo_wave_07_png),
    TOLVEK_PICTURE (lfo_wave_08_png), TOLVEK_PICTURE (lfo_wave_09_png), TOLVEK_PICTURE (lfo_wave_10_png), TOLVEK_PICTURE (lfo_wave_11_png),
    TOLVEK_PICTURE (lfo_wave_12_png), TOLVEK_PICTURE (lfo_wave_13_png),
};
const EmbeddedPicture filterTypes[] = {
    TOLVEK_PICTURE (filter_type_0_png), TOLVEK_PICTURE (filter_type_1_png), TOLVEK_PICTURE (filter_type_2_png), TOLVEK_PICTURE (filter_type_3_png),
    TOLVEK_PICTURE (filter_type_4_png), TOLVEK_PICTURE (filter_type_5_png), TOLVEK_PICTURE (filter_type_6_png),
};

#undef TOLVEK_PICTURE

// A table whose length differs from the header's count fails to build, so adding a picture means
// adding the resource and raising the constant together.
static_assert (std::size (oscWaves) == kOscWavePictureCount);
static_assert (std::size (lfoWaves) == kLfoWavePictureCount);
static_assert (std::size (filterTypes) == kFilterPictureCount);

// N is deduced from the array itself, so the bound checked below is always the real table length.
template <size_t N>
juce::Image pictureAt (const EmbeddedPicture (&table)[N], int index)
{
    // Out of range gives a null juce::Image, for example index 59 on the 59 oscillator entries or
    // -1 anywhere; callers test isNull() rather than crash.
    if (index < 0 || (size_t) index >= N)
        return {};
    // The cache keys each image by its data pointer, so every picture is
    // decoded once and then shared by every button that shows it.
    return juce::ImageCache::getFromMemory (table[index].data, table[index].size);
}
} // namespace

juce::Image oscWavePicture (int index) { return pictureAt (oscWaves, index); }
juce::Image lfoWavePicture (int index) { return pictureAt (lfoWaves, index); }
juce::Image filterPicture (int index) { return pictureAt (filterTypes, index); }

// Both branches also go through the cache, so repeated calls on connection changes decode each
// picture only once.
juce::Image connectionPicture (bool connected)
{
    return connected ? juce::ImageCache::getFromMemory (TolvekBinaryData::connection_on_png, TolvekBinaryData::connection_on_pngSize)
                     : juce::ImageCache::getFromMemory (TolvekBinaryData::connection_off_png, TolvekBinaryData::connection_off_pngSize);
}
