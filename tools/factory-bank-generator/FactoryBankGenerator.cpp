// Writes the editor's factory bank: 4 banks x 128 patches x 188 parameter
// bytes, as the C++ source src/resources/FactoryBankData.cpp.
//
//   tolvek_factory_bank_generator OUTPUT.cpp       writes the source
//   tolvek_factory_bank_generator --check FILE.cpp  exits 1 unless FILE holds
//                                                   exactly what it would write
//
// Banks A and B are this project's own sounds. Each starts from the init
// patch and is shaped by a recipe chosen from its name (a bass is low and
// mono with a closing filter envelope, a pad is slow to rise and fall, ...),
// then varied within the recipe's ranges by a fixed-seed generator, so every
// run, whichever compiler built it, writes the same bytes. Slot A128 and banks
// C and D are the init patch.

#include "device/InitPatch.h"
#include "device/PatchRecord.h"
#include "library/FactoryPatchNames.h"
#include "library/PatchCode.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kBankSizeBytes = kPatchesPerBank * kPatchSize;
constexpr int kFactoryBankBytes = kNumBanks * kBankSizeBytes;

using Record = std::array<int, kPatchSize>;

//==============================================================================
/** xorshift32: the same numbers on every platform and library. */
class Rng
{
public:
    explicit Rng (uint32_t seed) : state (seed != 0 ? seed : 0x2545F491u)
    {
        for (int i = 0; i < 4; ++i)
            next();
    }

    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    /** Uniform in lo..hi, both included. */
    int between (int lo, int hi) { return lo + (int) (next() % (uint32_t) (hi - lo + 1)); }

    /** True with the given chance in percent. */
    bool chance (int percent) { return between (0, 99) < percent; }

    template <size_t N>
    int pick (const int (&choices)[N]) { return choices[next() % N]; }

private:
    uint32_t state;
};

//==============================================================================
// Item values of the lists the sounds use.
namespace wave
{
constexpr int squ1 = 0, squPw = 2, saw1 = 3, saw2 = 4, tri = 5, sine = 6, juBright = 8;
constexpr int dncBass = 9, dssFl = 10, hrdFmBass = 12, pmem1 = 13, pmem4 = 16;
constexpr int aoi = 17, thPad = 18, tranceOct = 19, uvPad = 20;
constexpr int gtrClean = 21, gtrDist = 22;
constexpr int fmEp = 23, fmEp2 = 24, glockig = 25, grand = 26, pianoDuo = 27, redDrop = 28;
constexpr int gtWave = 29, megaSaw = 30, replik = 31, smokMirr = 32, starry = 33;
constexpr int lowNoise = 34, pinkNoise = 35, whiteNoise = 36;
constexpr int alarm = 37, ind = 38, skree = 39, star = 40;
constexpr int rain1 = 41, rainHeavy = 43, street = 45, thunder = 46, train = 47, trainSqueek = 49;
constexpr int waves = 50, windHeavy = 51, windMedium = 52;
constexpr int cassDrum = 53, vinylDrum = 54, apDrums = 55, defence = 56, parry = 57, n44 = 58;
} // namespace wave

namespace filter
{
constexpr int off = 0, lp12 = 1, bp12 = 2, hp12 = 3, lp24 = 4;
}

namespace mod
{
// Sources and fixed destinations of the modulation slots.
constexpr int lfo1 = 7, lfo2 = 8, velocity = 19, polyPressure = 25;
constexpr int cutoff = 1, pitch = 2, amplitude = 6;
} // namespace mod

constexpr int kNoModulation = 64; // amount
constexpr int kCoarseCentre = 64; // coarse and fine knobs show value - 64

/** FX 3 types with their usual depth, speed and feedback. */
struct Fx3Type
{
    int type, depth, speed, feedback;
};
constexpr Fx3Type chorus1 { 1, 20, 3, 0 }, chorus2 { 2, 76, 10, 15 }, chorus3 { 3, 76, 3, 21 },
    chorus4 { 4, 65, 10, 33 }, flanger { 6, 20, 1, 122 }, celeste { 11, 73, 21, 0 }, delayEcho { 14, 64, 64, 64 },
    crossDelay { 15, 64, 64, 64 }, delayLeftRight { 17, 64, 64, 64 };

//==============================================================================
enum class Kind
{
    bass, pad, lead, pluck, keys, organ, bell, arp, drums, effect, strings, stab, brass, guitar, chords, synth
};

/** Lower-case name, for matching parts of it. */
std::string lowerName (const std::string& name)
{
    std::string s = name;
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
    return s;
}

bool endsWith (const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare (s.size() - tail.size(), tail.size(), tail) == 0;
}

struct NameMatcher
{
    std::string name;  // as written
    std::string lower; // lower case

    bool has (const char* part) const { return lower.find (part) != std::string::npos; }

    template <typename... Parts>
    bool any (Parts... parts) const { return (has (parts) || ...); }
};

/** What kind of sound a name promises. The first rule that fits decides. */
Kind kindOf (const NameMatcher& n)
{
    const auto& s = n.name;
    const bool drumPrefix = s.size() > 2 && s[0] == 'D' && s[1] == 'r' && s[2] >= 'A' && s[2] <= 'Z'; // DrN44, DrLoFi

    if (drumPrefix || endsWith (n.lower, "kit") || n.any ("drum", "beat", "perc"))
        return Kind::drums;
    if (n.any ("bass", "bss", "base", "slap", "elecba", "deepol") || endsWith (n.lower, "bs"))
        return Kind::bass;
    if ((n.has ("arp") && ! n.has ("harp")) || n.any ("seq", "peggio", "trigg", "runner", "roller", "bounce", "bubbly"))
        return Kind::arp;
    if (n.any ("stab", "hit"))
        return Kind::stab;
    if (n.any ("gitr", "distgit", "gtr", "guitar", "riff", "pwrchrd"))
        return Kind::guitar;
    if (n.any ("organ", "orgn", "church"))
        return Kind::organ;
    if (n.any ("pad", "cloud", "dream", "ambi", "swell", "scape", "air", "ocean", "sky", "whales", "seaside",
               "lumen", "atm", "landing", "beauty", "where", "recently"))
        return Kind::pad;
    if (n.any ("piano", "pianism", "grand", "clav", "cemb", "keys", "rhod"))
        return Kind::keys;
    if (n.any ("lead", "sync", "flute", "squeaky", "whistle"))
        return Kind::lead;
    if (n.any ("plk", "pluck", "plugger", "harp", "pizz"))
        return Kind::pluck;
    if (n.any ("marimba", "mari", "bell", "glass", "glitt", "glock", "chrome", "kirmes", "sinstar", "metric"))
        return Kind::bell;
    if (n.any ("stri", "string", "cello", "violin"))
        return Kind::strings;
    if (n.any ("brass", "brazz", "horn"))
        return Kind::brass;
    if (n.any ("chord"))
        return Kind::chords;
    if (n.any ("riser", "riseup", "noise", "alien", "droid", "talk", "bot", "scifi", "sciblast", "blast", "alarm",
               "error", "machine", "bomb", "glitch", "gltch", "telmtry", "radio", "vocabit", "trekker", "skid",
               "loading", "apollo", "cyclone", "danger", "dropdead", "x-ray", "plasma", "cauldron", "wowler",
               "stalker", "sphinx", "neptun", "spectral", "irregul", "lownose", "swish", "codama", "rain",
               "train", "calling", "mincer", "rotor", "jetskid", "harsher", "morph"))
        return Kind::effect;
    return Kind::synth;
}

//==============================================================================
/** One factory sound being shaped from the init patch. */
class Sound
{
public:
    Sound (const NameMatcher& nameToUse, uint32_t seed) : n (nameToUse), rng (seed)
    {
        for (int p = 0; p < kPatchSize; ++p)
            r[(size_t) p] = kInitPatch[(size_t) p];

        // Factory sounds play the engine only: no external input in the mix.
        r[P_MIX_EXTERNAL] = 0;
        r[P_EXT_SOURCE] = 0;
        r[P_DRIFT] = rng.between (0, 12);
        r[P_PATCH_VOLUME] = rng.between (92, 112);
    }

    Record& record() { return r; }
    Rng& random() { return rng; }

    void set (int p, int value) { r[(size_t) p] = value; }
    void set (int p, int lo, int hi) { r[(size_t) p] = rng.between (lo, hi); }
    int get (int p) const { return r[(size_t) p]; }

    void mono (bool isMono) { r[P_MONO_POLY] = isMono ? 0 : 1; }

    void glide (int mode, int time)
    {
        r[P_GLIDE_MODE] = mode;
        r[P_GLIDE_TIME] = time;
        setBit (P_SYNC_KTRACK_GLIDE, 6, mode != 0);
    }

    /** Oscillator 1 to 3: wave, coarse semitones, fine steps, mixer level. */
    void osc (int index, int waveItem, int semitones, int fineSteps, int level)
    {
        const int base = P_OSC1_WAVE + 3 * (index - 1);
        r[(size_t) base] = waveItem;
        r[(size_t) base + 1] = kCoarseCentre + semitones;
        r[(size_t) base + 2] = kCoarseCentre + fineSteps;
        r[(size_t) (P_MIX_OSC1 + index - 1)] = level;
    }

    void env (int index, int attack, int hold, int decay, int sustain, int release)
    {
        const int base = P_ENV1_ATTACK + 5 * (index - 1);
        const int values[] = { attack, hold, decay, sustain, release };
        for (int i = 0; i < 5; ++i)
            r[(size_t) (base + i)] = values[i];
    }

    void filterSetting (int type, int cutoff, int resonance, int envAmount, int keyTrack)
    {
        r[P_FILTER_TYPE] = type;
        r[P_FILTER_CUTOFF_MSB] = cutoff;
        r[P_FILTER_CUTOFF_LSB] = rng.between (0, 127);
        r[P_FILTER_RESONANCE] = resonance;
        r[P_FILTER_ENV_AMT] = envAmount;
        r[P_FILTER_KTRACK] = keyTrack;
    }

    void lfo (int index, int waveItem, int rate, int delay, int attack)
    {
        const int base = P_LFO1_WAVE + 5 * (index - 1);
        r[(size_t) base] = waveItem;
        r[(size_t) base + 1] = rate;
        r[(size_t) base + 2] = delay;
        r[(size_t) base + 3] = attack;
    }

    /** Modulation slot 1 to 16; slots 14 to 16 keep the init patch's mod wheel vibrato. */
    void modulation (int slot, int source, int destination, int amount)
    {
        const int base = P_MOD1_SOURCE + 3 * (slot - 1);
        r[(size_t) base] = source;
        r[(size_t) base + 1] = destination;
        r[(size_t) base + 2] = amount;
    }

    void unison (int voices, int detune)
    {
        r[P_UNISON] = 127;
        r[P_UNI_VOICES] = voices;
        r[P_DETUNE] = detune;
    }

    void reverb (int type, int level, int time, int preDelay, int send)
    {
        r[P_FX2_TYPE] = type;
        r[P_FX2_LEVEL] = level;
        r[P_FX2_TIME] = time;
        r[P_FX2_PRE_DELAY] = preDelay;
        r[P_FX2_SEND] = send;
    }

    void fx3 (const Fx3Type& t, int level, int send)
    {
        r[P_FX3_TYPE] = t.type;
        r[P_FX3_DEPTH_TIME_R] = clamp (t.depth + rng.between (-6, 6));
        r[P_FX3_SPEED_TIME_L] = clamp (t.speed + rng.between (0, 6));
        r[P_FX3_FEEDBACK] = clamp (t.feedback + rng.between (-6, 6));
        r[P_FX3_LEVEL] = level;
        r[P_FX3_SEND] = send;
    }

    void distortion (int type, int depth)
    {
        r[P_FX1_TYPE] = 2;
        r[P_FX1_DIST_TYPE] = type;
        r[P_FX1_DIST_DEPTH] = depth;
        r[P_FX1_DIST_PRE_GAIN] = rng.between (50, 80);
        r[P_FX1_DIST_POST_GAIN] = rng.between (55, 75);
        r[P_FX1_DIST_HIGH_CUTOFF] = rng.between (70, 110);
        r[P_FX1_LEVEL] = rng.between (100, 120);
    }

    void lofi (int bits, int sampleRate)
    {
        r[P_FX1_TYPE] = 5;
        r[P_FX1_LOFI_BIT_DEPTH] = bits;
        r[P_FX1_LOFI_SAMPLE_RATE] = sampleRate;
        r[P_FX1_LEVEL] = rng.between (100, 120);
    }

    void arpeggiator (int pattern, int order, int octaves, bool sync)
    {
        r[P_ARP_ENABLE] = 127;
        r[P_ARP_BANK] = rng.between (0, 1);
        r[P_ARP_PATTERN] = pattern;
        r[P_ARP_MODE] = 0;
        r[P_ARP_NOTE_ORDER] = order;
        r[P_ARP_OCTAVE] = octaves;
        r[P_ARP_SYNC_BIPOLAR] = sync ? 2 : 0;
        r[P_ARP_LATCH] = 0;
    }

    void setBit (int p, int bit, bool on)
    {
        auto& v = r[(size_t) p];
        v = on ? (v | (1 << bit)) : (v & ~(1 << bit));
    }

    static int clamp (int v) { return v < 0 ? 0 : (v > 127 ? 127 : v); }

    const NameMatcher& n;

private:
    Rng rng;
    Record r {};
};

//==============================================================================
// The recipes. Times and levels are knob values 0..127.
//
// Every random draw is sequenced: C++ leaves the order of a call's arguments
// to the compiler, so a call making several draws would make the bank depend
// on it. A call makes at most one draw of its own; the others are made before
// it into named values, from its last argument back to its first (the order
// in which the committed bank was first written).

void makeBass (Sound& s)
{
    auto& rng = s.random();
    const int mainWaves[] = { wave::saw1, wave::saw2, wave::squ1, wave::squPw, wave::dncBass, wave::dssFl,
                              wave::hrdFmBass, wave::pmem1, wave::pmem4 };
    const int subWaves[] = { wave::squ1, wave::saw1, wave::tri, wave::sine };

    s.mono (true);
    if (rng.chance (45))
        s.glide (1, rng.between (6, 24));

    const int osc1Level = rng.between (100, 120);
    s.osc (1, rng.pick (mainWaves), -12, 0, osc1Level);

    const int osc2Level = rng.between (50, 90);
    const int osc2Fine = rng.between (-6, 6);
    const int osc2Octave = rng.chance (50) ? -12 : -24;
    s.osc (2, rng.pick (subWaves), osc2Octave, osc2Fine, osc2Level);

    s.osc (3, wave::sine, -24, 0, rng.chance (50) ? rng.between (40, 80) : 0);

    const int env1Release = rng.between (6, 16);
    const int env1Sustain = rng.between (70, 110);
    const int env1Decay = rng.between (40, 70);
    s.env (1, rng.between (0, 2), 0, env1Decay, env1Sustain, env1Release);

    // The filter opens on the attack and closes again: a sustain well below its peak.
    const int env2Release = rng.between (8, 16);
    const int env2Sustain = rng.between (0, 20);
    const int env2Decay = rng.between (25, 55);
    s.env (2, rng.between (0, 2), 0, env2Decay, env2Sustain, env2Release);

    const int keyTrack = rng.between (40, 80);
    const int envAmount = rng.between (60, 100);
    const int resonance = rng.between (15, 60);
    const int cutoff = rng.between (22, 45);
    s.filterSetting (rng.chance (25) ? filter::lp12 : filter::lp24, cutoff, resonance, envAmount, keyTrack);

    s.set (P_BEND_RANGE, rng.chance (70) ? 2 : 12);
    s.modulation (4, mod::velocity, mod::cutoff, kNoModulation + rng.between (10, 30));
    if (rng.chance (50))
    {
        const int reverbSend = rng.between (10, 25);
        const int reverbTime = rng.between (30, 60);
        s.reverb (3, rng.between (40, 70), reverbTime, 0, reverbSend);
    }
}

void makePad (Sound& s)
{
    auto& rng = s.random();
    const int padWaves[] = { wave::saw1, wave::saw2, wave::thPad, wave::uvPad, wave::aoi, wave::tranceOct,
                             wave::juBright, wave::tri, wave::squPw };
    const int intervals[] = { 0, 0, 7, 12 };

    s.mono (false);
    const int detune = rng.between (4, 9);

    // A piano layered with the pad keeps the piano's wave on oscillator 1.
    const int osc1Level = rng.between (90, 110);
    s.osc (1, s.n.has ("piano") ? wave::grand : rng.pick (padWaves), 0, -detune, osc1Level);

    const int osc2Level = rng.between (80, 105);
    const int osc2Interval = rng.pick (intervals);
    s.osc (2, rng.pick (padWaves), osc2Interval, detune, osc2Level);

    s.osc (3, wave::sine, 12, 0, rng.chance (40) ? rng.between (20, 50) : 0);

    // Slow to rise and slow to fall.
    const int env1Release = rng.between (70, 100);
    const int env1Sustain = rng.between (95, 120);
    const int env1Decay = rng.between (60, 90);
    s.env (1, rng.between (60, 95), 0, env1Decay, env1Sustain, env1Release);

    const int env2Release = rng.between (60, 90);
    const int env2Sustain = rng.between (50, 90);
    const int env2Decay = rng.between (70, 100);
    const int env2Hold = rng.between (0, 10);
    s.env (2, rng.between (50, 90), env2Hold, env2Decay, env2Sustain, env2Release);

    const int keyTrack = rng.between (50, 80);
    const int envAmount = rng.between (15, 40);
    const int resonance = rng.between (5, 30);
    const int cutoff = rng.between (55, 90);
    s.filterSetting (rng.chance (15) ? filter::bp12 : (rng.chance (50) ? filter::lp12 : filter::lp24), cutoff,
                     resonance, envAmount, keyTrack);

    const int lfo2Attack = rng.between (0, 40);
    const int lfo2Rate = rng.between (8, 20);
    s.lfo (2, rng.chance (50) ? 0 : 2, lfo2Rate, 0, lfo2Attack);

    s.modulation (5, mod::lfo2, mod::cutoff, kNoModulation + rng.between (6, 14));
    s.modulation (1, mod::polyPressure, mod::cutoff, kNoModulation + rng.between (10, 20));
    if (rng.chance (30))
    {
        const int unisonDetune = rng.between (10, 30);
        s.unison (rng.between (2, 4), unisonDetune);
    }

    const int halls[] = { 1, 2, 8 };
    const int reverbSend = rng.between (60, 100);
    const int reverbPreDelay = rng.between (10, 40);
    const int reverbTime = rng.between (90, 120);
    const int reverbLevel = rng.between (95, 120);
    s.reverb (rng.pick (halls), reverbLevel, reverbTime, reverbPreDelay, reverbSend);

    const Fx3Type choruses[] = { chorus1, chorus2, chorus3, chorus4, celeste };
    const int fx3Send = rng.between (40, 70);
    const int fx3Level = rng.between (50, 80);
    s.fx3 (choruses[rng.next() % 5], fx3Level, fx3Send);
}

void makeLead (Sound& s)
{
    auto& rng = s.random();
    const int leadWaves[] = { wave::saw1, wave::saw2, wave::squ1, wave::megaSaw, wave::gtWave, wave::replik,
                              wave::smokMirr, wave::starry, wave::squPw };
    const int intervals[] = { 0, 0, 7, 12, -12 };

    s.mono (true);
    if (rng.chance (60))
        s.glide (1, rng.between (10, 30));
    const int detune = rng.between (3, 8);

    const int osc1Level = rng.between (100, 120);
    s.osc (1, rng.pick (leadWaves), 0, -detune, osc1Level);

    const int osc2Level = rng.between (70, 100);
    const int osc2Interval = rng.pick (intervals);
    s.osc (2, rng.pick (leadWaves), osc2Interval, detune, osc2Level);

    s.osc (3, wave::squ1, -12, 0, rng.chance (30) ? rng.between (20, 40) : 0);

    const int env1Release = rng.between (15, 35);
    const int env1Sustain = rng.between (90, 120);
    const int env1Decay = rng.between (50, 80);
    s.env (1, rng.between (0, 6), 0, env1Decay, env1Sustain, env1Release);

    const int env2Release = rng.between (20, 30);
    const int env2Sustain = rng.between (40, 80);
    const int env2Decay = rng.between (40, 70);
    s.env (2, rng.between (0, 5), 0, env2Decay, env2Sustain, env2Release);

    const int keyTrack = rng.between (50, 90);
    const int envAmount = rng.between (25, 55);
    const int resonance = rng.between (20, 55);
    const int cutoff = rng.between (65, 100);
    s.filterSetting (rng.chance (50) ? filter::lp24 : filter::lp12, cutoff, resonance, envAmount, keyTrack);

    const int lfo1Attack = rng.between (20, 50);
    const int lfo1Delay = rng.between (30, 60);
    s.lfo (1, 0, rng.between (55, 75), lfo1Delay, lfo1Attack);

    s.modulation (1, mod::polyPressure, mod::cutoff, kNoModulation + rng.between (10, 25));
    if (rng.chance (40))
    {
        const int unisonDetune = rng.between (15, 35);
        s.unison (rng.between (2, 4), unisonDetune);
    }
    s.set (P_BEND_RANGE, rng.chance (60) ? 2 : 12);

    const int fx3Send = rng.between (30, 60);
    s.fx3 (delayEcho, rng.between (40, 65), fx3Send);

    const int reverbSend = rng.between (25, 50);
    const int reverbPreDelay = rng.between (0, 20);
    const int reverbTime = rng.between (50, 80);
    const int reverbLevel = rng.between (60, 90);
    s.reverb (rng.chance (50) ? 4 : 6, reverbLevel, reverbTime, reverbPreDelay, reverbSend);
}

void makePluck (Sound& s)
{
    auto& rng = s.random();
    const int pluckWaves[] = { wave::saw1, wave::squ1, wave::tri, wave::juBright, wave::fmEp, wave::glockig, wave::saw2 };
    const int intervals[] = { 0, 12, 7, 19 };

    s.mono (false);
    const int osc1Level = rng.between (100, 120);
    s.osc (1, rng.pick (pluckWaves), 0, 0, osc1Level);

    const int osc2Level = rng.between (50, 90);
    const int osc2Fine = rng.between (-5, 5);
    const int osc2Interval = rng.pick (intervals);
    s.osc (2, rng.pick (pluckWaves), osc2Interval, osc2Fine, osc2Level);

    const int env1Release = rng.between (25, 45);
    const int env1Sustain = rng.between (0, 15);
    s.env (1, 0, 0, rng.between (35, 60), env1Sustain, env1Release);

    const int env2Release = rng.between (20, 35);
    const int env2Sustain = rng.between (0, 10);
    s.env (2, 0, 0, rng.between (20, 45), env2Sustain, env2Release);

    const int keyTrack = rng.between (70, 100);
    const int envAmount = rng.between (65, 100);
    const int resonance = rng.between (15, 45);
    const int cutoff = rng.between (30, 55);
    s.filterSetting (rng.chance (60) ? filter::lp24 : filter::lp12, cutoff, resonance, envAmount, keyTrack);

    s.modulation (4, mod::velocity, mod::cutoff, kNoModulation + rng.between (12, 30));
    if (rng.chance (50))
    {
        const int fx3Send = rng.between (30, 50);
        const int fx3Level = rng.between (40, 60);
        s.fx3 (rng.chance (50) ? delayEcho : delayLeftRight, fx3Level, fx3Send);
    }

    const int reverbSend = rng.between (30, 60);
    const int reverbPreDelay = rng.between (0, 20);
    const int reverbTime = rng.between (50, 90);
    const int reverbLevel = rng.between (60, 95);
    s.reverb (rng.chance (50) ? 3 : 8, reverbLevel, reverbTime, reverbPreDelay, reverbSend);
}

void makeKeys (Sound& s)
{
    auto& rng = s.random();
    const auto& n = s.n;
    int main = rng.chance (50) ? wave::fmEp : wave::fmEp2;
    if (n.any ("piano", "pianism", "grand"))
        main = rng.chance (60) ? wave::grand : wave::pianoDuo;
    else if (n.any ("clav"))
        main = wave::squPw;
    else if (n.any ("cemb"))
        main = wave::juBright;
    else if (n.any ("rhod"))
        main = wave::redDrop;

    s.mono (false);
    s.osc (1, main, 0, 0, rng.between (105, 120));

    const int osc2Level = rng.between (0, 30);
    s.osc (2, wave::sine, 12, rng.between (-3, 3), osc2Level);

    const int env1Release = rng.between (25, 45);
    const int env1Sustain = rng.between (10, 40);
    s.env (1, 0, 0, rng.between (70, 100), env1Sustain, env1Release);

    const int env2Release = rng.between (25, 40);
    const int env2Sustain = rng.between (30, 60);
    s.env (2, 0, 0, rng.between (50, 80), env2Sustain, env2Release);

    const int keyTrack = rng.between (60, 100);
    const int envAmount = rng.between (20, 40);
    const int resonance = rng.between (0, 15);
    s.filterSetting (n.any ("clav") ? filter::bp12 : filter::lp12, rng.between (75, 110), resonance, envAmount,
                     keyTrack);

    s.modulation (4, mod::velocity, mod::cutoff, kNoModulation + rng.between (15, 30));
    if (main == wave::fmEp || main == wave::fmEp2 || main == wave::redDrop)
    {
        const int fx3Send = rng.between (35, 60);
        const int fx3Level = rng.between (45, 70);
        s.fx3 (rng.chance (50) ? chorus1 : chorus3, fx3Level, fx3Send);
    }

    const int reverbSend = rng.between (25, 50);
    const int reverbPreDelay = rng.between (0, 20);
    const int reverbTime = rng.between (50, 85);
    const int reverbLevel = rng.between (60, 90);
    s.reverb (rng.chance (50) ? 4 : 6, reverbLevel, reverbTime, reverbPreDelay, reverbSend);
}

void makeOrgan (Sound& s)
{
    auto& rng = s.random();
    s.mono (false);
    // Drawbar-like: the fundamental, the octave and a higher footage.
    s.osc (1, wave::sine, 0, 0, rng.between (100, 115));

    const int osc2Level = rng.between (80, 100);
    const int osc2Fine = rng.between (-2, 2);
    s.osc (2, rng.chance (70) ? wave::sine : wave::tri, 12, osc2Fine, osc2Level);

    const int osc3Level = rng.between (50, 90);
    s.osc (3, wave::sine, rng.chance (50) ? 19 : 24, 0, osc3Level);

    const int env1Release = rng.between (5, 12);
    const int env1Sustain = rng.between (120, 127);
    const int env1Decay = rng.between (0, 10);
    s.env (1, rng.between (0, 2), 0, env1Decay, env1Sustain, env1Release);
    s.env (2, 0, 0, 0, 127, 10);

    const int keyTrack = rng.between (60, 90);
    const int resonance = rng.between (0, 10);
    s.filterSetting (filter::lp12, rng.between (100, 120), resonance, 0, keyTrack);

    // The rotating speaker: a tremolo on level and pan.
    s.set (P_TREMOLO_WAVE, 0);
    s.set (P_TREMOLO_RATE, 40, 70);
    s.set (P_TREMOLO_VOL_DEPTH, 15, 40);
    s.set (P_TREMOLO_PAN_DEPTH, 30, 60);
    if (rng.chance (50))
    {
        const int fx3Send = rng.between (30, 50);
        s.fx3 (chorus3, rng.between (40, 60), fx3Send);
    }

    const int reverbSend = rng.between (35, 70);
    const int reverbPreDelay = rng.between (0, 20);
    const int reverbTime = rng.between (60, 115);
    s.reverb (s.n.any ("church") ? 1 : 3, rng.between (70, 110), reverbTime, reverbPreDelay, reverbSend);
}

void makeBell (Sound& s)
{
    auto& rng = s.random();
    const bool mallet = s.n.any ("marimba", "mari");
    const int ratios[] = { 19, 24, 28, 31 };

    s.mono (false);
    const int osc1Level = rng.between (100, 120);
    s.osc (1, mallet ? wave::tri : (rng.chance (50) ? wave::glockig : wave::sine), 0, 0, osc1Level);

    const int osc2Level = rng.between (40, 80);
    const int osc2Fine = rng.between (-4, 4);
    s.osc (2, wave::sine, rng.pick (ratios), osc2Fine, osc2Level);

    s.set (P_FM, rng.between (30, 70));
    s.set (P_RING_MOD, rng.between (0, 40));
    if (mallet)
    {
        const int env1Release = rng.between (20, 35);
        s.env (1, 0, 0, rng.between (40, 55), 0, env1Release);
    }
    else
    {
        const int env1Release = rng.between (50, 80);
        const int env1Sustain = rng.between (0, 10);
        s.env (1, 0, 0, rng.between (60, 90), env1Sustain, env1Release);
    }

    const int env2Release = rng.between (40, 60);
    const int env2Sustain = rng.between (10, 30);
    s.env (2, 0, 0, rng.between (40, 70), env2Sustain, env2Release);

    const int keyTrack = rng.between (70, 110);
    const int envAmount = rng.between (10, 30);
    const int resonance = rng.between (0, 20);
    s.filterSetting (filter::lp12, rng.between (90, 120), resonance, envAmount, keyTrack);

    s.modulation (4, mod::velocity, mod::amplitude, kNoModulation + rng.between (10, 25));
    if (rng.chance (40))
    {
        const int fx3Send = rng.between (25, 45);
        s.fx3 (delayLeftRight, rng.between (35, 55), fx3Send);
    }

    const int reverbSend = rng.between (50, 85);
    const int reverbPreDelay = rng.between (10, 30);
    const int reverbTime = rng.between (80, 115);
    const int reverbLevel = rng.between (85, 115);
    s.reverb (rng.chance (50) ? 2 : 8, reverbLevel, reverbTime, reverbPreDelay, reverbSend);
}

void makeArp (Sound& s)
{
    auto& rng = s.random();
    const int waves[] = { wave::saw1, wave::squ1, wave::squPw, wave::juBright, wave::fmEp, wave::tri };
    const int orders[] = { 0, 1, 2, 3, 8 };

    s.mono (false);
    const int osc1Level = rng.between (100, 120);
    s.osc (1, rng.pick (waves), 0, 0, osc1Level);

    const int osc2Level = rng.between (50, 90);
    const int osc2Fine = rng.between (-5, 5);
    const int osc2Interval = rng.chance (50) ? 12 : 0;
    s.osc (2, rng.pick (waves), osc2Interval, osc2Fine, osc2Level);

    const int env1Release = rng.between (20, 40);
    const int env1Sustain = rng.between (0, 30);
    s.env (1, 0, 0, rng.between (30, 55), env1Sustain, env1Release);

    const int env2Release = rng.between (20, 35);
    const int env2Sustain = rng.between (0, 20);
    s.env (2, 0, 0, rng.between (20, 45), env2Sustain, env2Release);

    const int keyTrack = rng.between (60, 100);
    const int envAmount = rng.between (50, 90);
    const int resonance = rng.between (20, 60);
    s.filterSetting (filter::lp24, rng.between (35, 65), resonance, envAmount, keyTrack);

    s.modulation (4, mod::velocity, mod::cutoff, kNoModulation + rng.between (10, 25));

    const bool arpSynced = rng.chance (70);
    const int arpOctaves = rng.between (1, 2);
    const int arpOrder = rng.pick (orders);
    s.arpeggiator (rng.between (0, 127), arpOrder, arpOctaves, arpSynced);

    const int fx3Send = rng.between (30, 55);
    const int fx3Level = rng.between (40, 65);
    s.fx3 (rng.chance (50) ? delayEcho : crossDelay, fx3Level, fx3Send);

    const int reverbSend = rng.between (20, 40);
    const int reverbTime = rng.between (40, 70);
    s.reverb (3, rng.between (50, 80), reverbTime, 0, reverbSend);
}

void makeDrums (Sound& s)
{
    auto& rng = s.random();
    const auto& n = s.n;
    int kit = rng.between (wave::cassDrum, wave::n44);
    if (n.any ("ap"))
        kit = wave::apDrums;
    else if (n.any ("n44"))
        kit = wave::n44;
    else if (n.any ("cass"))
        kit = wave::cassDrum;
    else if (n.any ("vinyl", "lofi"))
        kit = wave::vinylDrum;
    else if (n.any ("defend"))
        kit = wave::defence;

    s.mono (false);
    s.osc (1, kit, 0, 0, rng.between (110, 127));
    s.osc (2, wave::squ1, 0, 0, 0);
    s.osc (3, wave::sine, 0, 0, 0);

    const int env1Release = rng.between (50, 70);
    s.env (1, 0, 0, rng.between (80, 100), 0, env1Release);
    s.env (2, 0, 0, 0, 127, 20);

    const int cutoff = rng.between (110, 127);
    s.filterSetting (rng.chance (50) ? filter::off : filter::lp24, cutoff, 0, 0, 0);

    s.modulation (4, mod::velocity, mod::amplitude, kNoModulation + rng.between (15, 35));
    if (! n.any ("soft"))
    {
        s.set (P_FX1_TYPE, 3);
        s.set (P_FX1_COMP_ATTACK, 20, 50);
        s.set (P_FX1_COMP_RELEASE, 30, 60);
        s.set (P_FX1_COMP_THRESHOLD, 40, 70);
        s.set (P_FX1_COMP_RATIO, 40, 80);
    }

    const int reverbSend = rng.between (15, 40);
    const int reverbTime = rng.between (20, 50);
    const int reverbLevel = rng.between (40, 80);
    s.reverb (rng.between (3, 5), reverbLevel, reverbTime, 0, reverbSend);
}

void makeEffect (Sound& s)
{
    auto& rng = s.random();
    const auto& n = s.n;
    int main = rng.pick ({ wave::ind, wave::skree, wave::star, wave::whiteNoise, wave::alarm, wave::lowNoise });
    if (n.any ("rain"))
        main = rng.between (wave::rain1, wave::rainHeavy + 1);
    else if (n.any ("train"))
        main = rng.between (wave::train, wave::trainSqueek);
    else if (n.any ("ocean", "seaside", "whales"))
        main = wave::waves;
    else if (n.any ("cyclone", "wind"))
        main = rng.chance (50) ? wave::windHeavy : wave::windMedium;
    else if (n.any ("danger", "alarm"))
        main = wave::alarm;
    else if (n.any ("bomb", "dropdead"))
        main = wave::thunder;
    else if (n.any ("calling", "radio"))
        main = wave::street;
    else if (n.any ("noise", "lownose"))
        main = wave::pinkNoise;

    const bool riser = n.any ("rise");
    s.mono (false);
    s.osc (1, main, 0, 0, rng.between (100, 120));

    const int osc2Level = rng.between (20, 70);
    const int osc2Fine = rng.between (-20, 20);
    const int osc2Semitones = rng.between (-12, 12);
    s.osc (2, rng.chance (50) ? wave::saw1 : wave::whiteNoise, osc2Semitones, osc2Fine, osc2Level);

    const int env1Release = rng.between (60, 110);
    const int env1Sustain = rng.between (60, 110);
    const int env1Decay = rng.between (60, 100);
    s.env (1, riser ? rng.between (90, 115) : rng.between (10, 70), 0, env1Decay, env1Sustain, env1Release);

    const int env2Release = rng.between (50, 90);
    const int env2Sustain = riser ? 127 : rng.between (30, 90);
    const int env2Decay = rng.between (60, 100);
    s.env (2, riser ? rng.between (100, 120) : rng.between (40, 90), 0, env2Decay, env2Sustain, env2Release);

    const int keyTrack = rng.between (30, 70);
    const int envAmount = riser ? rng.between (90, 110) : rng.between (40, 90);
    const int resonance = rng.between (40, 90);
    const int cutoff = riser ? rng.between (20, 35) : rng.between (40, 80);
    s.filterSetting (rng.chance (40) ? filter::bp12 : filter::lp24, cutoff, resonance, envAmount, keyTrack);

    const int lfo1Attack = rng.between (0, 60);
    const int lfo1Rate = rng.between (20, 90);
    s.lfo (1, rng.between (0, 13), lfo1Rate, 0, lfo1Attack);

    s.modulation (3, mod::lfo1, mod::pitch, kNoModulation + rng.between (10, 30));
    s.set (P_RING_MOD, rng.chance (40) ? rng.between (30, 90) : 0);

    const int reverbSend = rng.between (60, 100);
    const int reverbPreDelay = rng.between (20, 60);
    const int reverbTime = rng.between (100, 127);
    s.reverb (2, rng.between (95, 120), reverbTime, reverbPreDelay, reverbSend);

    const int fx3Send = rng.between (40, 70);
    const int fx3Level = rng.between (45, 75);
    s.fx3 (rng.chance (50) ? crossDelay : flanger, fx3Level, fx3Send);
}

void makeStrings (Sound& s)
{
    auto& rng = s.random();
    s.mono (false);
    const int detune = rng.between (6, 10);
    s.osc (1, wave::saw1, 0, -detune, rng.between (95, 110));
    s.osc (2, wave::saw2, 0, detune, rng.between (85, 105));
    s.osc (3, wave::saw1, 12, 0, rng.chance (50) ? rng.between (20, 45) : 0);

    const int env1Release = rng.between (45, 65);
    const int env1Sustain = rng.between (100, 115);
    const int env1Decay = rng.between (55, 75);
    s.env (1, rng.between (35, 60), 0, env1Decay, env1Sustain, env1Release);

    const int env2Release = rng.between (45, 60);
    const int env2Sustain = rng.between (70, 100);
    const int env2Decay = rng.between (60, 80);
    s.env (2, rng.between (30, 50), 0, env2Decay, env2Sustain, env2Release);

    const int keyTrack = rng.between (50, 80);
    const int envAmount = rng.between (10, 30);
    const int resonance = rng.between (5, 20);
    s.filterSetting (filter::lp12, rng.between (60, 85), resonance, envAmount, keyTrack);

    s.lfo (2, 2, rng.between (10, 25), 0, 0);
    s.modulation (5, mod::lfo2, mod::cutoff, kNoModulation + rng.between (4, 10));
    s.modulation (1, mod::polyPressure, mod::cutoff, kNoModulation + rng.between (10, 20));

    const int fx3Send = rng.between (40, 65);
    const int fx3Level = rng.between (50, 75);
    s.fx3 (rng.chance (50) ? chorus2 : chorus4, fx3Level, fx3Send);

    const int reverbSend = rng.between (55, 85);
    const int reverbPreDelay = rng.between (10, 30);
    const int reverbTime = rng.between (85, 115);
    s.reverb (1, rng.between (90, 115), reverbTime, reverbPreDelay, reverbSend);
}

void makeStab (Sound& s)
{
    auto& rng = s.random();
    s.mono (false);
    const int osc1Level = rng.between (100, 120);
    s.osc (1, rng.chance (50) ? wave::saw1 : wave::megaSaw, 0, -4, osc1Level);

    const int osc2Level = rng.between (70, 100);
    s.osc (2, wave::saw2, rng.chance (50) ? 12 : 7, 4, osc2Level);

    const int env1Release = rng.between (15, 30);
    const int env1Sustain = rng.between (10, 40);
    s.env (1, 0, 0, rng.between (35, 55), env1Sustain, env1Release);

    const int env2Release = rng.between (15, 25);
    const int env2Sustain = rng.between (10, 30);
    s.env (2, 0, 0, rng.between (30, 45), env2Sustain, env2Release);

    const int keyTrack = rng.between (60, 90);
    const int envAmount = rng.between (60, 90);
    const int resonance = rng.between (20, 50);
    s.filterSetting (filter::lp24, rng.between (45, 70), resonance, envAmount, keyTrack);

    const int unisonDetune = rng.between (20, 40);
    s.unison (rng.between (3, 6), unisonDetune);

    s.modulation (4, mod::velocity, mod::cutoff, kNoModulation + rng.between (10, 25));

    const int reverbSend = rng.between (35, 60);
    const int reverbPreDelay = rng.between (0, 20);
    const int reverbTime = rng.between (60, 90);
    const int reverbLevel = rng.between (70, 100);
    s.reverb (rng.chance (50) ? 4 : 8, reverbLevel, reverbTime, reverbPreDelay, reverbSend);
}

void makeBrass (Sound& s)
{
    auto& rng = s.random();
    s.mono (false);
    s.osc (1, wave::saw1, 0, -3, rng.between (100, 120));
    s.osc (2, wave::saw2, 0, 3, rng.between (85, 105));

    const int env1Release = rng.between (20, 30);
    const int env1Sustain = rng.between (90, 110);
    const int env1Decay = rng.between (50, 70);
    s.env (1, rng.between (5, 15), 0, env1Decay, env1Sustain, env1Release);

    const int env2Release = rng.between (20, 30);
    const int env2Sustain = rng.between (50, 70);
    const int env2Decay = rng.between (50, 70);
    s.env (2, rng.between (8, 20), 0, env2Decay, env2Sustain, env2Release);

    const int keyTrack = rng.between (60, 90);
    const int envAmount = rng.between (50, 75);
    const int resonance = rng.between (10, 30);
    s.filterSetting (filter::lp24, rng.between (45, 65), resonance, envAmount, keyTrack);

    s.modulation (1, mod::polyPressure, mod::cutoff, kNoModulation + rng.between (15, 25));

    const int reverbSend = rng.between (30, 55);
    const int reverbPreDelay = rng.between (5, 20);
    const int reverbTime = rng.between (60, 90);
    s.reverb (6, rng.between (70, 95), reverbTime, reverbPreDelay, reverbSend);
}

void makeGuitar (Sound& s)
{
    auto& rng = s.random();
    const bool distorted = s.n.any ("dist", "riff", "pwr", "feedbk", "morph");
    s.mono (false);
    s.osc (1, distorted ? wave::gtrDist : wave::gtrClean, 0, 0, rng.between (105, 120));

    const int osc2Level = rng.between (0, 40);
    s.osc (2, wave::saw1, s.n.any ("pwr", "chrd") ? 7 : 0, rng.between (-4, 4), osc2Level);

    const int env1Release = rng.between (20, 40);
    const int env1Sustain = rng.between (40, 80);
    s.env (1, 0, 0, rng.between (70, 100), env1Sustain, env1Release);

    const int env2Release = rng.between (20, 35);
    const int env2Sustain = rng.between (40, 70);
    s.env (2, 0, 0, rng.between (40, 70), env2Sustain, env2Release);

    const int keyTrack = rng.between (60, 90);
    const int envAmount = rng.between (15, 35);
    const int resonance = rng.between (5, 25);
    s.filterSetting (filter::lp12, rng.between (80, 110), resonance, envAmount, keyTrack);

    if (distorted)
    {
        const int distortionDepth = rng.between (60, 100);
        s.distortion (rng.between (0, 1), distortionDepth);
    }
    else
    {
        const int fx3Send = rng.between (30, 50);
        s.fx3 (chorus1, rng.between (40, 60), fx3Send);
    }

    const int reverbSend = rng.between (25, 45);
    const int reverbTime = rng.between (50, 80);
    const int reverbLevel = rng.between (60, 90);
    s.reverb (rng.chance (50) ? 4 : 6, reverbLevel, reverbTime, 0, reverbSend);
}

void makeChords (Sound& s)
{
    auto& rng = s.random();
    s.mono (false);
    // A minor seventh chord on one key.
    s.osc (1, wave::saw1, 0, 0, rng.between (95, 110));

    const int osc2Level = rng.between (80, 100);
    s.osc (2, wave::saw2, 3, rng.between (-3, 3), osc2Level);

    const int osc3Level = rng.between (80, 100);
    s.osc (3, wave::saw1, 7, rng.between (-3, 3), osc3Level);

    const int env1Release = rng.between (25, 40);
    const int env1Sustain = rng.between (30, 60);
    s.env (1, 0, 0, rng.between (45, 65), env1Sustain, env1Release);

    const int env2Release = rng.between (20, 35);
    const int env2Sustain = rng.between (20, 40);
    s.env (2, 0, 0, rng.between (35, 55), env2Sustain, env2Release);

    const int keyTrack = rng.between (60, 90);
    const int envAmount = rng.between (40, 70);
    const int resonance = rng.between (15, 40);
    s.filterSetting (filter::lp24, rng.between (50, 75), resonance, envAmount, keyTrack);

    const int fx3Send = rng.between (30, 50);
    s.fx3 (delayLeftRight, rng.between (40, 60), fx3Send);

    const int reverbSend = rng.between (35, 60);
    const int reverbPreDelay = rng.between (5, 25);
    const int reverbTime = rng.between (60, 90);
    s.reverb (8, rng.between (70, 100), reverbTime, reverbPreDelay, reverbSend);
}

void makeSynth (Sound& s)
{
    auto& rng = s.random();
    const int waves[] = { wave::saw1, wave::saw2, wave::squ1, wave::squPw, wave::juBright, wave::tri,
                          wave::aoi, wave::replik, wave::starry };
    const int intervals[] = { 0, 0, 7, 12, -12 };

    s.mono (rng.chance (20));
    const int osc1Level = rng.between (95, 120);
    const int osc1Fine = rng.between (-5, 0);
    s.osc (1, rng.pick (waves), 0, osc1Fine, osc1Level);

    const int osc2Level = rng.between (60, 100);
    const int osc2Fine = rng.between (0, 6);
    const int osc2Interval = rng.pick (intervals);
    s.osc (2, rng.pick (waves), osc2Interval, osc2Fine, osc2Level);

    s.osc (3, wave::sine, -12, 0, rng.chance (40) ? rng.between (20, 50) : 0);

    const int env1Release = rng.between (20, 50);
    const int env1Sustain = rng.between (70, 110);
    const int env1Decay = rng.between (50, 80);
    s.env (1, rng.between (0, 20), 0, env1Decay, env1Sustain, env1Release);

    const int env2Release = rng.between (20, 45);
    const int env2Sustain = rng.between (30, 70);
    const int env2Decay = rng.between (40, 75);
    s.env (2, rng.between (0, 15), 0, env2Decay, env2Sustain, env2Release);

    const int keyTrack = rng.between (50, 90);
    const int envAmount = rng.between (30, 60);
    const int resonance = rng.between (10, 45);
    const int cutoff = rng.between (55, 95);
    s.filterSetting (rng.chance (60) ? filter::lp24 : filter::lp12, cutoff, resonance, envAmount, keyTrack);

    const int lfo1Rate = rng.between (30, 70);
    s.lfo (1, rng.between (0, 4), lfo1Rate, 0, 0);

    s.modulation (4, mod::velocity, mod::cutoff, kNoModulation + rng.between (8, 20));
    if (rng.chance (50))
    {
        const int fx3Send = rng.between (30, 55);
        const int fx3Level = rng.between (40, 65);
        s.fx3 (rng.chance (50) ? chorus2 : delayEcho, fx3Level, fx3Send);
    }

    const int reverbSend = rng.between (25, 55);
    const int reverbPreDelay = rng.between (0, 25);
    const int reverbTime = rng.between (50, 90);
    const int reverbLevel = rng.between (60, 95);
    s.reverb (rng.between (3, 8), reverbLevel, reverbTime, reverbPreDelay, reverbSend);
}

/** Touches that parts of a name ask for, on top of the recipe. */
void applyNameTouches (Sound& s)
{
    auto& rng = s.random();
    const auto& n = s.n;

    if (n.any ("fuzz"))
        s.distortion (2, rng.between (70, 110));
    else if (n.any ("dist", "dirt", "harsh", "crunch", "bitter", "heavy"))
    {
        const int distortionDepth = rng.between (50, 95);
        s.distortion (rng.between (0, 1), distortionDepth);
    }
    else if (n.any ("lofi", "vinyl", "8bit", "bit", "cass", "radio"))
    {
        const int lofiSampleRate = rng.between (40, 90);
        s.lofi (rng.between (4, 9), lofiSampleRate);
    }
    else if (n.any ("talk", "wowler", "wonk"))
    {
        s.set (P_FX1_TYPE, 4);
        s.set (P_FX1_WAH_TYPE, 1);
        s.set (P_FX1_WAH_FREQUENCY, 50, 80);
        s.set (P_FX1_WAH_RESONANCE, 70, 100);
        s.set (P_FX1_WAH_ATTACK, 10, 30);
        s.set (P_FX1_WAH_DECAY, 30, 60);
        s.set (P_FX1_WAH_THRESHOLD, 20, 50);
    }

    if (n.any ("acid"))
    {
        s.set (P_FILTER_RESONANCE, 90, 110);
        s.set (P_FILTER_ENV_AMT, 85, 110);
        s.set (P_OSC1_WAVE, wave::saw1);
    }
    if (n.any ("fm"))
        s.set (P_FM, 60, 100);
    if (n.lower.rfind ("ring", 0) == 0)
        s.set (P_RING_MOD, 60, 100);
    if (n.any ("sync"))
    {
        s.setBit (P_SYNC_KTRACK_GLIDE, 1, true); // oscillator 2 synced to 1
        s.set (P_OSC2_COARSE, kCoarseCentre + rng.between (7, 19));
    }
    if (n.any ("pwm"))
    {
        s.set (P_OSC1_WAVE, wave::squPw);
        s.set (P_PWM, 60, 90);
    }
    if (n.any ("uni", "super", "spr"))
    {
        const int unisonDetune = rng.between (25, 50);
        s.unison (rng.between (4, 8), unisonDetune);
    }
    if (n.any ("dly", "delay", "echo"))
    {
        const int fx3Send = rng.between (40, 60);
        s.fx3 (delayEcho, rng.between (50, 70), fx3Send);
    }
    if (n.any ("flang"))
    {
        const int fx3Send = rng.between (40, 60);
        s.fx3 (flanger, rng.between (50, 70), fx3Send);
    }
    if (n.any ("saw"))
        s.set (P_OSC1_WAVE, wave::saw1);
    if (n.any ("sine", "sin "))
    {
        s.set (P_OSC1_WAVE, wave::sine);
        s.set (P_OSC2_WAVE, wave::sine);
    }
    if (n.any ("soft"))
    {
        s.set (P_FILTER_CUTOFF_MSB, Sound::clamp (s.get (P_FILTER_CUTOFF_MSB) - 10));
        s.set (P_ENV1_ATTACK, Sound::clamp (s.get (P_ENV1_ATTACK) + 10));
    }
    if (n.any ("hard", "heavy"))
        s.set (P_FILTER_RESONANCE, Sound::clamp (s.get (P_FILTER_RESONANCE) + 15));
    if (n.any ("deep"))
        s.set (P_FILTER_CUTOFF_MSB, Sound::clamp (s.get (P_FILTER_CUTOFF_MSB) - 8));
    if (n.any ("80", "90s", "1978", "292"))
        s.set (P_DRIFT, 20, 40);
    if (n.any ("glide"))
        s.glide (2, rng.between (30, 60));
    if (n.any ("highp"))
        s.set (P_FILTER_TYPE, filter::hp12);
    if (n.any ("bpsamph"))
    {
        // Band pass swept by a sample-and-hold LFO.
        s.set (P_FILTER_TYPE, filter::bp12);
        s.lfo (1, 5, rng.between (60, 80), 0, 0);
        s.modulation (3, mod::lfo1, mod::cutoff, kNoModulation + rng.between (20, 35));
    }
    if (n.any ("flute"))
    {
        // Breathy and plain: one voice, a soft attack, a little noise.
        s.set (P_OSC1_WAVE, wave::tri);
        s.set (P_OSC2_WAVE, wave::sine);
        s.osc (3, wave::pinkNoise, 0, 0, rng.between (10, 25));
        s.set (P_UNISON, 0);
        s.set (P_ENV1_ATTACK, 10, 20);
        s.set (P_FILTER_RESONANCE, 0, 15);
    }
    if (n.any ("air"))
        s.osc (3, wave::pinkNoise, 0, 0, rng.between (15, 35));
}

//==============================================================================
/** The init patch in a slot of its own: A128 and banks C and D. */
Record initRecord (int bank, int number)
{
    Record r {};
    for (int p = 0; p < kPatchSize; ++p)
        r[(size_t) p] = kInitPatch[(size_t) p];
    r[P_BANK] = bank;
    r[P_PATCH] = number;
    return r;
}

Record factorySound (int bank, int number)
{
    const std::string name = FactoryPatchNames::name (bank, number);
    const NameMatcher matcher { name, lowerName (name) };
    Sound s (matcher, 0x9E3779B9u * (uint32_t) (bank * kPatchesPerBank + number + 1) ^ 0x85EBCA6Bu);

    switch (kindOf (matcher))
    {
        case Kind::bass: makeBass (s); break;
        case Kind::pad: makePad (s); break;
        case Kind::lead: makeLead (s); break;
        case Kind::pluck: makePluck (s); break;
        case Kind::keys: makeKeys (s); break;
        case Kind::organ: makeOrgan (s); break;
        case Kind::bell: makeBell (s); break;
        case Kind::arp: makeArp (s); break;
        case Kind::drums: makeDrums (s); break;
        case Kind::effect: makeEffect (s); break;
        case Kind::strings: makeStrings (s); break;
        case Kind::stab: makeStab (s); break;
        case Kind::brass: makeBrass (s); break;
        case Kind::guitar: makeGuitar (s); break;
        case Kind::chords: makeChords (s); break;
        case Kind::synth: makeSynth (s); break;
    }
    applyNameTouches (s);

    auto r = s.record();
    r[P_BANK] = bank;
    r[P_PATCH] = number;
    return r;
}

Record factoryRecord (int bank, int number)
{
    if (bank >= 2)
        return initRecord (bank, number);
    if (bank == 0 && number == kPatchesPerBank - 1)
    {
        // A128 is the init patch with a pattern of its own.
        auto r = initRecord (0, number);
        r[P_ARP_PATTERN] = 91;
        return r;
    }
    return factorySound (bank, number);
}

/** Every byte in its parameter's range, a known item in every list, the
    slot and the blank-padded name in place; the bank is not written
    otherwise. */
bool checkRecord (int bank, int number, Record& r)
{
    const std::string name = FactoryPatchNames::name (bank, number);
    for (int j = 0; j < kNameLength; ++j)
        r[(size_t) (P_NAME_0 + j)] = j < (int) name.size() ? (unsigned char) name[(size_t) j] : ' ';

    bool ok = r[P_BANK] == bank && r[P_PATCH] == number;
    for (int p = 0; p < kPatchSize; ++p)
    {
        const auto range = parameterRange (p);
        const int v = r[(size_t) p];
        if (v < range.minimum || v > range.maximum)
        {
            std::cerr << "slot " << bank << "/" << number << " (" << name << "): parameter " << p << " is " << v << "\n";
            ok = false;
        }
    }
    for (int k = 0; k < 16; ++k)
    {
        const int destination = r[(size_t) (P_MOD1_DEST + 3 * k)];
        if (destination > 32 && destination < 64)
        {
            std::cerr << "slot " << bank << "/" << number << ": destination " << destination << " has no item\n";
            ok = false;
        }
    }
    return ok;
}

//==============================================================================
bool writeSource (std::ostream& out)
{
    out << "// The editor's factory bank: 4 banks x 128 patches x 188 parameter bytes.\n"
           "// Written by tools/factory-bank-generator; do not edit by hand. To change it,\n"
           "// change the generator and run: cmake --build <build dir> --target tolvek_factory_bank\n"
           "\n"
           "#include \"resources/FactoryBank.h\"\n"
           "\n"
           "namespace\n"
           "{\n"
           "const std::array<uint8_t, FactoryBank::size> factoryBankBytes { {\n";

    bool ok = true;
    int written = 0;
    for (int bank = 0; bank < kNumBanks; ++bank)
    {
        for (int number = 0; number < kPatchesPerBank; ++number)
        {
            auto r = factoryRecord (bank, number);
            ok = checkRecord (bank, number, r) && ok;

            out << "    // " << patchCodeText (makePatchCode (bank, number)).toStdString() << " " << FactoryPatchNames::name (bank, number) << "\n";
            for (int p = 0; p < kPatchSize; ++p)
            {
                if (p % 16 == 0)
                    out << "   ";
                out << " " << r[(size_t) p] << ",";
                if (p % 16 == 15 || p == kPatchSize - 1)
                    out << "\n";
                ++written;
            }
        }
    }

    out << "} };\n"
           "} // namespace\n"
           "\n"
           "const std::array<uint8_t, FactoryBank::size>& FactoryBank::data() noexcept\n"
           "{\n"
           "    return factoryBankBytes;\n"
           "}\n";
    return ok && written == kFactoryBankBytes;
}
} // namespace

int main (int argc, char** argv)
{
    const bool check = argc == 3 && std::string (argv[1]) == "--check";
    if (argc != 2 && ! check)
    {
        std::cerr << "usage: " << argv[0] << " OUTPUT.cpp | --check FILE.cpp\n";
        return 2;
    }

    std::ostringstream source;
    if (! writeSource (source))
    {
        std::cerr << "the factory bank breaks its own rules; nothing written\n";
        return 1;
    }
    const std::string text = source.str();
    const std::string path = argv[argc - 1];

    if (check)
    {
        std::ifstream in (path, std::ios::binary);
        const std::string existing ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        if (existing == text)
            return 0;

        size_t at = 0;
        while (at < existing.size() && at < text.size() && existing[at] == text[at])
            ++at;
        std::cerr << path << " differs from the generator's output at byte " << at << " (sizes " << existing.size()
                  << " and " << text.size() << "); run the tolvek_factory_bank target\n";
        return 1;
    }

    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (! out)
    {
        std::cerr << "cannot write " << path << "\n";
        return 1;
    }
    std::cout << "wrote " << path << " (" << kFactoryBankBytes << " bytes of patches)\n";
    return 0;
}
