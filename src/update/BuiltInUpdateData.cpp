/*
 * Fills UpdateSequence::BuiltInData from build-time macros and the generated resource list. Each
 * part keeps its default (null image, no sum targets, no flash-test blocks) when its macro or
 * resource is absent.
 */
#include "update/BuiltInUpdateData.h"

#if TOLVEK_HAS_UPDATE_DATA
 #include "TolvekUpdateData.h"
#endif

namespace
{
#if TOLVEK_HAS_UPDATE_DATA
// Linear search by original file name; on no match size is set to 0 and nullptr returned, so
// callers test the pointer.
const uint8_t* findResource (const char* originalName, int& size)
{
    for (int i = 0; i < TolvekUpdateData::namedResourceListSize; ++i)
        if (juce::String (TolvekUpdateData::originalFilenames[i]) == originalName)
            return reinterpret_cast<const uint8_t*> (TolvekUpdateData::getNamedResource (TolvekUpdateData::namedResourceList[i], size));
    size = 0;
    return nullptr;
}
#endif
} // namespace

UpdateSequence::BuiltInData builtInUpdateData()
{
    UpdateSequence::BuiltInData data;

#if defined(TOLVEK_UPDATE_SUM_TARGET) && defined(TOLVEK_UPDATE_LARGE_RESOURCE_SUM_TARGET)
    // Sum targets are set only when both macros are defined; one alone leaves them empty.
    data.sumTargets = update_container::SumTargets { (uint16_t) TOLVEK_UPDATE_SUM_TARGET,
                                                     (uint16_t) TOLVEK_UPDATE_LARGE_RESOURCE_SUM_TARGET };
#endif

#if TOLVEK_HAS_UPDATE_DATA
    int size = 0;
 #ifdef TOLVEK_FIRMWARE_IMAGE_NAME
    if (const auto* image = findResource (TOLVEK_FIRMWARE_IMAGE_NAME, size))
    {
        data.image = image;
        data.imageSize = size;
    }
 #endif
    // A block is kept only when found and exactly 4096 bytes long; size is reused and overwritten
    // on every lookup.
    for (const char* name : { "flash-test-0.bin", "flash-test-1.bin", "flash-test-2.bin", "flash-test-3.bin" })
        if (const auto* block = findResource (name, size); block != nullptr && size == 4096)
            data.flashTestBlocks.emplace_back (block, block + size);
    // For example, three good blocks and one of the wrong size leave the list empty.
    if (data.flashTestBlocks.size() != 4)
        data.flashTestBlocks.clear(); // all four or none: the chip is found by trying them in order
#endif

    return data;
}
