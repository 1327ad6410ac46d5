/*
 * Defines the item texts declared in the header: flat name tables for the oscillator waves, LFO
 * waves, filter types, glide modes and external sources, plus the headed sections that split the
 * 59 oscillator waves into consecutive runs. The voice page adds entry i of a table as item id i +
 * 1, so a table index is also the parameter value the list posts.
 */
#include "pages/voice/VoiceListItems.h"

// Grouped by the headings in kOscWaveSections; an entry's position here is its wave value, so
// reordering names changes what every patch value shows.
const char* const kOscWaveNames[kOscWaveCount] = {
    // BasicWaveforms
    "Squ1", "Squ2", "SquPW", "Saw1", "Saw2", "Tri", "Sine", "BRB3", "JuBright",
    // Bass
    "90sDncBs", "DSSFl", "DSSOt", "HrdFMBs", "PMEM1", "PMEM2", "PMEM3", "PMEM4",
    // ComplexWaveforms
    "AOI", "THPad", "TranceOct", "UVPad",
    // Instruments
    "GtrClean", "GtrDist",
    // Keys
    "FMEP", "FMEP 2", "Glockig", "Grand", "PianoDuo", "RedDrop",
    // Lead
    "GTWave", "MegaSaw", "Replik", "SmokMirr", "Starry",
    // Noise
    "LowNoise", "Pink Noise", "White Noise",
    // SFX
    "Alarm", "Ind", "Skree", "Star",
    // Soundscapes
    "Rain1", "Rain2", "RainHeavy", "RainLight", "Street", "Thunder", "Train", "TrainArrive",
    "TrainSqueek", "Waves", "WindHeavy", "WindMedium",
    // Drumkits
    "CassDrum", "VinylDrum", "APDrums", "Defence", "Parry", "N44",
};

// The sections tile kOscWaveNames end to end: each firstWave is the previous firstWave plus its
// count, and the last ends at 53 + 6 = 59. For example "Bass" covers waves 9..16, which the list
// offers as item ids 10..17.
const OscWaveSection kOscWaveSections[10] = {
    { "BasicWaveforms", 0, 9 },    { "Bass", 9, 8 },   { "ComplexWaveforms", 17, 4 }, { "Instruments", 21, 2 },
    { "Keys", 23, 6 },             { "Lead", 29, 5 },  { "Noise", 34, 3 },            { "SFX", 37, 4 },
    { "Soundscapes", 41, 12 },     { "Drumkits", 53, 6 },
};

// The leading number of each text is its index, which is also the posted LFO wave value.
const char* const kLfoWaveNames[kLfoWaveCount] = {
    "0:Sin",        "1:Sin pos",       "2:Triangle",     "3:Saw",       "4:Square",
    "5:S and H",    "6:Line S and H",  "7:Log S and H",  "8:Log square", "9:Exp square",
    "10:Log saw",   "11:Exp saw",      "12:Dn saw",      "13:White noise",
};

const char* const kFilterTypeNames[kFilterTypeCount] = {
    "0:Off", "1:Low pass 12", "2:Band pass 12", "3:High pass 12", "4:Low pass 24", "5:Band pass 24", "6:High pass 24",
};

// Index 0..2 is the glide mode value; the list posts the selected item's index.
const char* const kGlideModeNames[3] = { "Off", "Legato", "Trig" };

// Seven sources; the voice page starts its list at item id 7, the last entry here.
const char* const kExtSourceNames[7] = { "Off", "Analog L", "Analog R", "Analog", "USB L", "USB R", "USB" };
