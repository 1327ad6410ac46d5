/*
 * Looks up factory patch names by position in a fixed table of C strings. The table stores names
 * only for the first two banks; every slot of the later banks answers "Init" without any stored
 * entry. Any bank or number outside the store answers an empty text. The juce wrapper below
 * converts the same lookup into a juce::String. Every pointer returned refers to a string literal,
 * so callers may keep it for as long as they like.
 */
#include "library/FactoryPatchNames.h"

namespace
{
// Banks A and B; every slot of banks C and D holds the init patch.
constexpr int namedBankCount = 2;
// Indexed [bank][number]. Each row must list exactly patchesPerBank names, because a shorter row
// would leave trailing null pointers that name would return. A name may occur in several slots (as
// "Plugger" does in both banks), since lookup is by position only.
const char* const namedBanks[namedBankCount][FactoryPatchNames::patchesPerBank] = {
    { // A001 to A128
        "TolvekGO", "Morpheus", "DogBass", "Cauldron", "Calling", "LoFiPlks", "DKit", "Fatness",
        "Whales", "Seaside", "Fuzzfisa", "HPGlittr", "Judo12", "JustSyn", "OnClouds", "PercSEQ",
        "Plain", "ChamFrog", "PWMTrance", "Marimba", "Plugger", "Riser", "Rt Line", "CassBase",
        "TheDirt", "Trekker", "UniBass", "7Flower", "VinylBasic", "EryTrain", "AnaMonster", "ARPO",
        "BassHitMe", "Brazzel", "Bussit", "CirrLead", "ContraP", "Deepol2", "Disto", "Dreampop",
        "ElecBa", "Flumes", "Funkill", "HausMaus", "HighPas", "ItaloBass", "JetSkid", "Loading",
        "Megara", "Montum", "Multipad", "OceanDream", "OldOrgan", "PianoNPad", "Prism", "Rheising",
        "ResPiano", "SawSwell", "CF Bass", "SHouseLead", "SimpleClav", "Springy", "StarArp", "StarSky",
        "SupFunk", "TrySad", "U-Bass", "Air Pad", "Velcro", "X-SYNC", "YoyLead2", "292Bass",
        "AahBass", "Pianism", "AcidDrop", "AiO Bass", "Apollo", "Atarian", "Beamy", "Bitter",
        "BroStri", "Chrome", "DigiCemb", "DistGit", "DnBGiant", "Cassbroke", "DrumSoft", "EDMad",
        "FM Bass", "FMxmod", "FunCey", "Fuzzist", "Fuzzy", "Groomy", "Organic", "GTRRiff",
        "Irregul", "Kirmes", "Kitsch", "LeadBass", "Leadstab", "LeGrand", "Peggio", "Toony",
        "MolyP", "Neptun", "GS-Mari", "OxyFlang", "Paddy", "Mincer", "PlkBass", "Pure80",
        "Rados", "RaveStab", "RhodoOrgan", "RnDBASS", "Rotor", "SawJay", "SkidCR", "Slapper",
        "Spectral", "SprSawFuzz", "Squeaky", "Starhit", "TalkBS", "Dandy", "Scythwalkr", "Init",
    },
    { // B001 to B128
        "Trigggg", "Unegeal", "Where", "1978 Bass", "80Back", "8bitBeat", "Uniono", "AmbiPad",
        "ApxRain", "AsiaLead", "Beauty", "Bizee", "Chords", "Detomic", "DlyLofiBs", "DrDefend",
        "Dreamp2", "FeedbkGitr", "FlaKit", "Glider", "Harsher", "HeavyDT", "HotDog", "HeavyGltch",
        "JustPad", "Kino", "Lohner", "Plasma", "Plugger", "PwrChrd", "Recently", "RingVel",
        "Rizou", "Scape B", "SciFiRoom", "SlapBass", "SoftArp", "TinLead", "TranceP", "WhSwish",
        "Wowler", "YoyBounce", "80sSlap", "90sTech", "APDrums", "Bounce Me", "BPSampH", "Bubbly",
        "Contact Me", "CornyBass", "ChurchOrgn", "Crunchharp", "Cyclone", "Danger", "Deepol", "Desopad",
        "DigiFlute", "DrLoFi", "DVBomb", "EP-Pad", "Funkist", "FunRain", "Glassist", "HardBss",
        "Codama", "Landing", "LowNose", "MachnArp", "Boogyman", "MorphGtr", "Organist", "Overgo",
        "Purist", "Radio", "RevPad", "Roller", "Runner", "Scape A", "SeqBass", "SEqNBass",
        "SinStar", "SkidDLY", "SqLead", "Stalker", "StringZ", "SwlKill", "Synvers", "TalkBot",
        "VTGPlayer", "WarmFunk", "WastYou", "WonkWonk", "Esperant", "YoyLead", "AlienTech", "ARPSpree",
        "AtmFuzz", "BitCon", "Blocks", "DrAmbSet", "DrN44", "X-Ray", "DroidTalk", "DropDead",
        "DXPckBs", "EGuitar", "FlatBass", "FuzzBass", "HighP", "HollowPad", "Lumen", "Machine",
        "MachError", "Metric", "NoiseTEC", "NPluck", "Pluckist", "PolyDud", "RingDS", "Riseup",
        "SciBlast", "Si Sine BS", "SkyLand", "Sphinx", "SyncWB", "Telmtry", "VocaBit", "WoodSeq",
    },
};
} // namespace

const char* FactoryPatchNames::name (int bank, int number)
{
    // The range test comes before the bank-count test, so name (4, 0) and name (2, 200) give ""
    // rather than "Init".
    if (bank < 0 || bank >= numBanks || number < 0 || number >= patchesPerBank)
        return "";
    // For example, name (2, 5) passes the range test and lands here, answering "Init".
    if (bank >= namedBankCount)
        return "Init";
    // For example, name (1, 3) gives "1978 Bass", and name (0, 127) gives the table's own "Init"
    // at the end of bank A.
    return namedBanks[bank][number];
}

juce::String factoryPatchName (int bank, int number)
{
    // A slot outside the banks gives an empty juce::String.
    return juce::String (FactoryPatchNames::name (bank, number));
}
