#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** What the patch selector's category filter reads of the user categories:
    their names and each one's members as patch codes. */
class CategoryFilterSource
{
public:
    CategoryFilterSource() = default;
    CategoryFilterSource (const CategoryFilterSource&) = default;
    CategoryFilterSource& operator= (const CategoryFilterSource&) = default;
    virtual ~CategoryFilterSource() = default;

    virtual int getNumCategories() const = 0;
    virtual juce::String getCategoryName (int index) const = 0;
    virtual std::vector<int32_t> getCategoryMembers (int index) const = 0;
};
