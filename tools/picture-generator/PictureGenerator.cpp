// Draws the editor's built-in pictures: the oscillator and LFO wave pictures,
// the filter-response pictures and the two connection-state pictures of the
// main window. Run it with the output directory as its only argument; the
// PNG files it writes are committed under src/resources/pictures and
// embedded into the editor at build time.
//
// Every picture is computed here from plain formulas and a fixed-seed
// generator, so running the tool again reproduces the same files.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <cstdint>
#include <functional>
#include <iostream>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Wave and filter pictures share this size; the plot constants below are in pixels of it.
constexpr int kWaveWidth = 120;
constexpr int kWaveHeight = 43;

// The plot area inside a wave picture: a little margin so that the stroke is
// never cut at the picture's edge.
constexpr float kPlotLeft = 4.0f;
constexpr float kPlotRight = 116.0f;
// 21.5 is half of the 43-pixel height; with the amplitude below, a value at +peak lands at y = 5
// and -peak at y = 38, leaving 5 pixels above and below. Likewise the 4 and 116 limits leave 4
// pixels at each side of the 120-pixel width.
constexpr float kPlotCentre = 21.5f;
constexpr float kPlotAmplitude = 16.5f;

const juce::Colour kOscColour (0xffef7a00);
const juce::Colour kLfoColour (0xffe0312b);
const juce::Colour kFilterColour (0xff38b24a);

using WaveFunction = std::function<double (double)>; // t in [0, 1] -> about -1..1

/** Small deterministic generator (xorshift32), so that every run draws the
    same noise whatever the standard library. */
class Noise
{
public:
    // A zero state would stay zero under xorshift and give -1 forever, so seed 0 is replaced by a
    // fixed non-zero constant.
    explicit Noise (uint32_t seed) : state (seed != 0 ? seed : 0x9e3779b9u) {}

    /** Uniform in [-1, 1]. */
    double next()
    {
        // The 13, 17, 5 shift triple maps a non-zero state to another non-zero state, so the
        // sequence never sticks.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Keeps the low 24 bits and divides by half their range: masked 0 gives -1, masked
        // 0x7fffff gives 0.
        return (double) (state & 0xffffffu) / (double) 0x7fffff - 1.0;
    }

    /** A table of n values, smoothed by a one-pole low-pass of the given
        coefficient (0 = none, towards 1 = smoother). */
    std::vector<double> table (int n, double smoothing)
    {
        std::vector<double> values ((size_t) n);
        // Starting from a drawn value rather than 0 keeps the first entries from being pulled
        // towards zero; a table of n values therefore consumes n + 1 draws.
        double y = next();
        for (auto& v : values)
        {
            // Each entry keeps `smoothing` of the previous one. With 0 every entry is a fresh
            // draw; with 0.75 only a quarter of each step is new, so the table wanders slowly.
            y = smoothing * y + (1.0 - smoothing) * next();
            v = y;
        }
        return values;
    }

private:
    uint32_t state;
};

// Fractional part that stays in [0, 1) for negative x too, e.g. frac(-0.25) = 0.75.
double frac (double x) { return x - std::floor (x); }

/** Reads a table at t in [0, 1] with linear interpolation. */
double lookup (const std::vector<double>& values, double t)
{
    // Example: 224 values at t = 0.5 give pos = 111.5, so i = 111 and f = 0.5, the midpoint of
    // entries 111 and 112.
    const double pos = juce::jlimit (0.0, 1.0, t) * (double) (values.size() - 1);
    const auto i = (size_t) pos;
    // At t = 1 pos lands exactly on the last index, where there is no right-hand neighbour to
    // blend with.
    if (i + 1 >= values.size())
        return values.back();
    const double f = pos - (double) i;
    return values[i] * (1.0 - f) + values[i + 1] * f;
}

// +1 for the first `duty` fraction of the cycle, -1 after; duty 0.25 gives a narrow pulse.
double square (double p, double duty = 0.5) { return p < duty ? 1.0 : -1.0; }
double saw (double p) { return 2.0 * p - 1.0; }
// -1 at p = 0, +1 at p = 0.5, back to -1 at p = 1.
double triangle (double p) { return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p; }

/** Sum of harmonics with the given amplitudes and phases (radians). */
double additive (double p, const std::vector<double>& amps, const std::vector<double>& phases)
{
    double sum = 0.0;
    for (size_t k = 0; k < amps.size(); ++k)
        sum += amps[k] * std::sin (kTwoPi * (double) (k + 1) * p + (k < phases.size() ? phases[k] : 0.0));
    return sum;
}

/** Harmonic amplitudes k^-slope with a seeded wobble, and seeded phases. */
WaveFunction randomAdditive (uint32_t seed, int harmonics, double slope, double cycles)
{
    Noise noise (seed);
    std::vector<double> amps, phases;
    for (int k = 1; k <= harmonics; ++k)
    {
        // The base amplitude k^-slope is scaled by a factor in [0.55, 1.0]; e.g. slope 1.2 at k =
        // 2 gives 0.435 before that factor.
        amps.push_back (std::pow ((double) k, -slope) * (0.55 + 0.45 * std::abs (noise.next())));
        // Amplitude and phase are drawn alternately per harmonic, so the seed fixes both sets
        // together.
        phases.push_back (noise.next() * 3.14159);
    }
    // `cycles` repeats the same period that many times across t in [0, 1].
    return [amps, phases, cycles] (double t) { return additive (frac (cycles * t), amps, phases); };
}

/** A decaying hit of a drum: a falling-pitch tone (kick), a noise burst
    (snare) or a short tick (hat). */
struct DrumHit
{
    // Taken from the pattern character: 'k' and 's' have their own sounds, and any other non-rest
    // character takes the tick branch.
    char kind;
    // Start of the hit as a fraction of the whole picture, 0 to 1.
    double at;
    double level;
};

WaveFunction drumPattern (uint32_t seed, const char* pattern, double drive, double crackle)
{
    std::vector<DrumHit> hits;
    const int steps = (int) std::strlen (pattern);
    // Each character is one equal step; '.' is a rest. In a 16-step pattern, step 4 starts at
    // 0.25.
    for (int i = 0; i < steps; ++i)
        if (pattern[i] != '.')
            hits.push_back ({ pattern[i], (double) i / steps, pattern[i] == 'h' ? 0.35 : 1.0 });

    Noise noise (seed);
    // `burst` is drawn before `dust` from the same generator, so swapping these lines changes both
    // tables.
    auto burst = noise.table (900, 0.15);
    auto dust = noise.table (900, 0.0);
    return [hits, burst, dust, drive, crackle] (double t)
    {
        double v = 0.0;
        for (const auto& hit : hits)
        {
            const double d = t - hit.at;
            // A hit only sounds for 0.3 after its start; by then even the slowest decay, exp(-0.3
            // · 28) ≈ 0.0002, has died away.
            if (d < 0.0 || d > 0.3)
                continue;
            switch (hit.kind)
            {
                // The added 1.2 · (1 - exp(-25d)) cycles arrive mostly in the first instants, so
                // the rate starts at 12 + 1.2 · 25 = 42 cycles per unit of t and falls towards 12.
                case 'k': v += hit.level * std::exp (-d * 28.0) * std::sin (kTwoPi * (d * 12.0 + 1.2 * (1.0 - std::exp (-d * 25.0)))); break;
                // The noise is read at absolute t rather than at d, so two snare hits show
                // different noise.
                case 's': v += hit.level * std::exp (-d * 40.0) * (0.7 * lookup (burst, t) + 0.3 * std::sin (kTwoPi * d * 45.0)); break;
                default:  v += hit.level * std::exp (-d * 90.0) * lookup (dust, t); break;
            }
        }
        // Soft clipping normalised so that v = 1 still maps to 1; drive 0 leaves v untouched.
        v = drive > 0.0 ? std::tanh (drive * v) / std::tanh (drive) : v;
        // Adds dust read at 3.7t, at full weight where the dust read at 1.3t exceeds 0.9 in size
        // and at 0.15 elsewhere; crackle 0 adds nothing.
        return v + crackle * lookup (dust, frac (t * 3.7)) * (std::abs (lookup (dust, frac (t * 1.3))) > 0.9 ? 1.0 : 0.15);
    };
}

/** Noise shaped by an envelope; for the soundscapes. */
WaveFunction texture (uint32_t seed, double smoothing, std::function<double (double)> envelope)
{
    Noise noise (seed);
    // 224 values across the picture; the 448-point sampling in wavePath interpolates between them.
    auto values = noise.table (224, smoothing);
    return [values, envelope] (double t) { return envelope (t) * lookup (values, t); };
}

// Gaussian bump: 1 at the centre, exp(-1) ≈ 0.37 at centre ± width.
double bump (double t, double centre, double width) { return std::exp (-std::pow ((t - centre) / width, 2.0)); }

/** The 59 oscillator waves, in the order of the editor's wave lists. */
std::vector<WaveFunction> oscillatorWaves()
{
    // The push order is the picture index: main names the files osc_wave_NN by position and checks
    // for exactly 59, so an insertion shifts every later name.
    std::vector<WaveFunction> w;
    // Two cycles across the plot of each periodic wave.
    const double c = 2.0; // two cycles of every periodic wave

    // Basic waveforms
    w.push_back ([=] (double t) { return square (frac (c * t)); });
    // Odd harmonics 1 to 11 at 1/k, the square's Fourier series cut short, so the edges ripple.
    w.push_back ([=] (double t) {
        double s = 0.0;
        for (int k = 1; k <= 11; k += 2)
            s += std::sin (kTwoPi * k * frac (c * t)) / k;
        return s;
    });
    w.push_back ([=] (double t) { return square (frac (c * t), 0.25); });
    w.push_back ([=] (double t) { return saw (frac (c * t)); });
    // Negated sum of sin(kx)/k for k = 1..10, a band-limited rising ramp.
    w.push_back ([=] (double t) {
        double s = 0.0;
        for (int k = 1; k <= 10; ++k)
            s -= std::sin (kTwoPi * k * frac (c * t)) / k;
        return s;
    });
    w.push_back ([=] (double t) { return triangle (frac (c * t)); });
    w.push_back ([=] (double t) { return std::sin (kTwoPi * c * t); });
    w.push_back ([=] (double t) { const double x = kTwoPi * c * t; return std::sin (x) + 0.7 * std::sin (2 * x) + 0.5 * std::sin (3 * x) + 0.25 * std::sin (4 * x); });
    // The square runs at half the saw's rate: one square cycle across the picture against two saw
    // cycles.
    w.push_back ([=] (double t) { return 0.75 * saw (frac (c * t)) + 0.45 * square (frac (c * t * 0.5)); });

    // Bass
    w.push_back ([=] (double t) { const double p = frac (c * t); return saw (p) + 0.55 * std::exp (-5.0 * p) * std::sin (kTwoPi * 5.0 * p); });
    w.push_back (randomAdditive (11, 6, 1.2, c));
    w.push_back (randomAdditive (12, 7, 1.0, c));
    w.push_back ([=] (double t) { const double x = kTwoPi * c * t; return std::sin (x + 2.5 * std::sin (x)); });
    for (int i = 0; i < 4; ++i)
    {
        const double index = 0.9 + 0.8 * i;
        // i = 0..3 gives index 0.9, 1.7, 2.5, 3.3 with ratio 1, 2, 2, 3.
        const double ratio = (double) (i % 2 + 1 + i / 2);
        // The closure captures `index` and `ratio` by value, so each of the four waves keeps its
        // own pair.
        w.push_back ([=] (double t) { const double x = kTwoPi * c * t; return std::sin (x + index * std::sin (ratio * x)); });
    }

    // Complex waveforms
    w.push_back (randomAdditive (21, 12, 0.6, c));
    w.push_back (randomAdditive (22, 9, 1.4, c));
    w.push_back ([=] (double t) { return saw (frac (c * t)) + 0.6 * saw (frac (2.0 * c * t)) + 0.3 * std::sin (kTwoPi * 4.0 * c * t); });
    w.push_back (randomAdditive (24, 10, 0.9, c));

    // Instruments
    {
        std::vector<double> amps, phases;
        for (int k = 1; k <= 14; ++k)
        {
            // sin(π · 0.18k) turns negative from k = 6 (0.18 · 6 = 1.08), flipping those harmonics
            // against the lower ones.
            amps.push_back (std::sin (3.14159 * k * 0.18) / (k * 0.8));
            phases.push_back (0.0);
        }
        w.push_back ([=] (double t) { return additive (frac (c * t), amps, phases); });
        // The same spectrum, saturated by tanh(4x) into a squarer shape.
        w.push_back ([=] (double t) { return std::tanh (4.0 * additive (frac (c * t), amps, phases)); });
    }

    // Keys
    w.push_back ([=] (double t) { const double x = kTwoPi * c * t; return std::sin (x + 1.2 * std::sin (x)); });
    w.push_back ([=] (double t) { const double x = kTwoPi * c * t; return std::sin (x + 1.4 * std::sin (2.0 * x)); });
    w.push_back ([=] (double t) { const double x = kTwoPi * c * t; return std::sin (x) + 0.45 * std::sin (3.5 * x) + 0.2 * std::sin (5.4 * x); });
    w.push_back (randomAdditive (34, 8, 1.5, c));
    {
        auto grand = randomAdditive (35, 8, 1.5, c);
        // The cos(π t) factor fades the tone from 1 at t = 0 to 0.1 at t = 1, while a slightly
        // detuned sine at 2.03 times the rate rides on top.
        w.push_back ([=] (double t) { return grand (t) * (0.55 + 0.45 * std::cos (kTwoPi * 0.5 * t)) + 0.3 * std::sin (kTwoPi * 2.03 * c * t); });
    }
    w.push_back ([=] (double t) { const double x = kTwoPi * c * t; return std::sin (x + 2.0 * std::sin (x)) * (0.7 + 0.3 * std::cos (x)); });

    // Lead
    w.push_back ([=] (double t) { const double p = frac (c * t); return std::tanh (6.0 * std::sin (kTwoPi * p)) * 0.8 + 0.2 * saw (p); });
    w.push_back ([=] (double t) {
        // Each saw runs at a slightly different rate and starts at phase offset d, so the five
        // drift against each other; their sum can reach ±5 and is normalised later by wavePath.
        const double detune[] = { 1.0, 1.012, 0.988, 1.025, 0.975 };
        double s = 0.0;
        for (double d : detune)
            s += saw (frac (c * d * t + d));
        return s;
    });
    w.push_back ([=] (double t) { return 0.6 * square (frac (c * t)) + 0.5 * saw (frac (2.0 * c * t)); });
    w.push_back ([=] (double t) { const double x = kTwoPi * c * t; return std::sin (x) - 0.6 * std::abs (std::sin (2.0 * x)) + 0.3; });
    w.push_back ([=] (double t) { const double x = kTwoPi * c * t; return std::sin (x) + 0.3 * std::sin (7.0 * x) + 0.15 * std::sin (11.0 * x); });

    // Noise
    w.push_back (texture (41, 0.75, [] (double) { return 1.0; }));
    w.push_back (texture (42, 0.4, [] (double) { return 1.0; }));
    w.push_back (texture (43, 0.0, [] (double) { return 1.0; }));

    // SFX
    w.push_back ([] (double t) { return std::sin (kTwoPi * (t < 0.5 ? 3.0 * t : 1.5 + 6.0 * (t - 0.5))); });
    {
        auto noise = texture (52, 0.0, [] (double) { return 1.0; });
        // The noise is gated on for the first 45 % of each third of the picture and drops to 0.15
        // otherwise.
        w.push_back ([=] (double t) { return std::tanh (3.0 * noise (t)) * (frac (3.0 * t) < 0.45 ? 1.0 : 0.15); });
    }
    // Phase 2t + 9t² has rate 2 + 18t, a chirp from 2 to 20 cycles per unit of t.
    w.push_back ([] (double t) { return std::sin (kTwoPi * (2.0 * t + 9.0 * t * t)); });
    w.push_back ([] (double t) {
        double s = 0.0;
        // Three decaying pings, each starting at its time and silent before it.
        for (double at : { 0.02, 0.36, 0.68 })
            if (t >= at)
                s += std::exp (-(t - at) * 14.0) * std::sin (kTwoPi * (t - at) * 16.0);
        return s;
    });

    // Soundscapes
    auto drops = [] (uint32_t seed, int count, double size)
    {
        Noise noise (seed);
        std::vector<std::pair<double, double>> at;
        for (int i = 0; i < count; ++i)
            at.push_back ({ 0.5 + 0.5 * noise.next(), size * (0.6 + 0.4 * noise.next()) });
        return [at] (double t)
        {
            double v = 0.0;
            for (const auto& [x, a] : at)
                v += a * bump (t, x, 0.006);
            return v;
        };
    };
    {
        auto rain = texture (61, 0.0, [] (double) { return 0.35; });
        auto d = drops (62, 5, 0.8);
        w.push_back ([=] (double t) { return rain (t) + d (t); });
    }
    {
        auto rain = texture (63, 0.0, [] (double) { return 0.3; });
        auto d = drops (64, 9, 0.7);
        // The drops are subtracted here, so they point downwards.
        w.push_back ([=] (double t) { return rain (t) - d (t); });
    }
    w.push_back (texture (65, 0.0, [] (double) { return 0.95; }));
    {
        auto rain = texture (66, 0.0, [] (double) { return 0.15; });
        auto d = drops (67, 3, 0.75);
        w.push_back ([=] (double t) { return rain (t) + d (t); });
    }
    w.push_back (texture (68, 0.3, [] (double t) { return 0.25 + 0.75 * bump (t, 0.3, 0.09) + 0.55 * bump (t, 0.75, 0.07); }));
    // Quiet until t = 0.12, then the envelope jumps to 1.3 and decays.
    w.push_back (texture (69, 0.55, [] (double t) { return t < 0.12 ? 0.1 : 0.1 + 1.2 * std::exp (-(t - 0.12) * 4.5); }));
    // |sin(4πt)|^6 gives four narrow swells over a 0.2 floor.
    w.push_back (texture (70, 0.2, [] (double t) { return 0.2 + 0.8 * std::pow (std::abs (std::sin (kTwoPi * 2.0 * t)), 6.0); }));
    // The factor t makes the swells grow, and the rising 2 + 3t term makes them come faster
    // towards the end.
    w.push_back (texture (71, 0.2, [] (double t) { return 0.15 + 0.85 * t * std::pow (std::abs (std::sin (3.14159 * (2.0 + 3.0 * t) * t)), 6.0); }));
    {
        auto hiss = texture (72, 0.0, [] (double t) { return 0.25 * t; });
        // A 30-cycle tone swelling around t = 0.55, with hiss that grows linearly from zero.
        w.push_back ([=] (double t) { return (0.2 + 0.8 * bump (t, 0.55, 0.25)) * std::sin (kTwoPi * 30.0 * t) + hiss (t); });
    }
    w.push_back (texture (73, 0.35, [] (double t) { return 0.15 + 0.85 * std::pow (std::sin (3.14159 * 2.0 * t), 2.0); }));
    w.push_back (texture (74, 0.8, [] (double t) { return 0.6 + 0.4 * std::sin (kTwoPi * 1.5 * t); }));
    w.push_back (texture (75, 0.8, [] (double t) { return 0.35 + 0.15 * std::sin (kTwoPi * 1.2 * t + 1.0); }));

    // Drum kits
    w.push_back (drumPattern (81, "k.h.s.h.k.k.s.h.", 2.5, 0.0));
    w.push_back (drumPattern (82, "k.h.s.hkk.h.s.h.", 1.2, 0.08));
    w.push_back (drumPattern (83, "k..hs.h.k.h.s..h", 0.0, 0.0));
    w.push_back (drumPattern (84, "k.k.s..kk.k.s.hh", 3.5, 0.0));
    w.push_back (drumPattern (85, "khhhshhhkhkhshhh", 1.5, 0.0));
    w.push_back (drumPattern (86, "k...s..k..k.s...", 0.6, 0.0));

    return w;
}

/** The 14 LFO waves, two cycles each, in the order of the LFO wave lists. */
std::vector<WaveFunction> lfoWaves()
{
    const double c = 2.0;
    // Nine levels in [-0.85, 0.85]: eight steps plus a ninth so that interpolating out of step 7
    // can read index 8.
    Noise noise (91);
    std::vector<double> steps;
    for (int i = 0; i < 9; ++i)
        steps.push_back (0.85 * noise.next());

    // Clamping keeps t = 1 (8.0) on step 7 instead of indexing a ninth step.
    auto stepIndex = [] (double t) { return juce::jlimit (0, 7, (int) (t * 8.0)); };
    // Both curves map 0 to 0 and 1 to 1; at 0.5 logCurve gives about 0.785.
    auto logCurve = [] (double x) { return std::log1p (x * 19.0) / std::log (20.0); };  // fast, then slow
    // At 0.5 this gives (√20 - 1) / 19 ≈ 0.183.
    auto expCurve = [] (double x) { return (std::pow (20.0, x) - 1.0) / 19.0; };        // slow, then fast

    std::vector<WaveFunction> w;
    w.push_back ([=] (double t) { return std::sin (kTwoPi * c * t); });
    // Never below 0, so wavePath keeps 0 on the centre line and the wave uses only the upper half.
    w.push_back ([=] (double t) { return 0.5 + 0.5 * std::sin (kTwoPi * c * t); });
    // The quarter-cycle offset makes the triangle start at 0 and rise.
    w.push_back ([=] (double t) { return triangle (frac (c * t + 0.25)); });
    w.push_back ([=] (double t) { return saw (frac (c * t)); });
    w.push_back ([=] (double t) { return square (frac (c * t)); });
    w.push_back ([=] (double t) { return steps[(size_t) stepIndex (t)]; });
    w.push_back ([=] (double t) {
        const int i = stepIndex (t);
        // At t = 1, i = 7 and f = 1, landing exactly on steps[8].
        const double f = t * 8.0 - i;
        return steps[(size_t) i] + (steps[(size_t) i + 1] - steps[(size_t) i]) * f;
    });
    w.push_back ([=] (double t) {
        const int i = stepIndex (t);
        const double f = logCurve (juce::jlimit (0.0, 1.0, t * 8.0 - i));
        return steps[(size_t) i] + (steps[(size_t) i + 1] - steps[(size_t) i]) * f;
    });
    w.push_back ([=] (double t) {
        const double p = frac (c * t);
        // Rises over the first half of each cycle and falls over the second, both along the log
        // curve.
        return p < 0.5 ? -1.0 + 2.0 * logCurve (p * 2.0) : 1.0 - 2.0 * logCurve ((p - 0.5) * 2.0);
    });
    w.push_back ([=] (double t) {
        const double p = frac (c * t);
        return p < 0.5 ? -1.0 + 2.0 * expCurve (p * 2.0) : 1.0 - 2.0 * expCurve ((p - 0.5) * 2.0);
    });
    w.push_back ([=] (double t) { return -1.0 + 2.0 * logCurve (frac (c * t)); });
    w.push_back ([=] (double t) { return -1.0 + 2.0 * expCurve (frac (c * t)); });
    w.push_back ([=] (double t) { return -saw (frac (c * t)); });
    w.push_back (texture (92, 0.0, [] (double) { return 1.0; }));
    return w;
}

/** A line across the plot area through samples + 1 evenly spaced points,
    the height of point i given by yAt (i). */
juce::Path plotPath (int samples, const std::function<float (int)>& yAt)
{
    juce::Path path;
    for (int i = 0; i <= samples; ++i)
    {
        // Points run from i = 0 to samples inclusive, so the line spans the full plot from x = 4
        // to 116.
        const float x = kPlotLeft + (kPlotRight - kPlotLeft) * (float) i / samples;
        const float y = yAt (i);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}

/** Samples a wave across the plot area; bipolar waves are scaled to fill the
    height, a unipolar one (never below 0) keeps its baseline in the middle. */
juce::Path wavePath (const WaveFunction& wave)
{
    // 448 samples is four per pixel across the 112-pixel plot.
    constexpr int samples = 448;
    std::vector<double> values ((size_t) samples + 1);
    // Starting both bounds at 0 keeps zero inside the range, so a wave that never goes below 0 is
    // scaled by its top alone and keeps its baseline on the centre line.
    double lo = 0.0, hi = 0.0;
    for (int i = 0; i <= samples; ++i)
    {
        values[(size_t) i] = wave ((double) i / samples);
        lo = std::min (lo, values[(size_t) i]);
        hi = std::max (hi, values[(size_t) i]);
    }
    // The tiny floor avoids dividing by zero; an all-zero wave draws a flat line at the centre.
    const double peak = std::max ({ std::abs (lo), std::abs (hi), 1.0e-9 });

    // Screen y grows downwards, hence the subtraction. The reference capture is fine because
    // plotPath calls the lambda before returning.
    return plotPath (samples, [&] (int i) { return kPlotCentre - kPlotAmplitude * (float) (values[(size_t) i] / peak); });
}

/** A thin line with a soft glow below it, so that the line still reads when
    the picture is shown smaller than its size. */
void strokeGlowing (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    // The glow is 2.6 times as wide (4.42 pixels for a 1.7 line) and is stroked first at 22 %
    // alpha, so the solid line sits on top of it.
    const juce::PathStrokeType glow (width * 2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType line (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (colour.withAlpha (0.22f));
    g.strokePath (path, glow);
    g.setColour (colour);
    g.strokePath (path, line);
}

juce::Image wavePicture (const WaveFunction& wave, juce::Colour colour)
{
    // The image starts cleared to transparent, so only the strokes show.
    juce::Image image (juce::Image::ARGB, kWaveWidth, kWaveHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    strokeGlowing (g, wavePath (wave), colour, 1.7f);
    return image;
}

/** Magnitude in dB of the filter types 1..6 at the frequency ratio r = f / fc. */
double filterResponseDb (int type, double r)
{
    using C = std::complex<double>;
    // s = j·r, the frequency as a ratio to the cutoff.
    const C s (0.0, r);
    const bool steep = type >= 4;
    const double q = steep ? 0.9 : 1.4;
    // Second-order denominator. Type 1 at r = 1 gives |h| = q = 1.4, about +2.9 dB, while type 4
    // there gives 0.81, about -1.8 dB.
    const C den = s * s + s / q + 1.0;
    C h;
    // Types 1 and 4 are low-pass, 2 and 5 band-pass, 3 and 6 high-pass.
    switch ((type - 1) % 3)
    {
        case 0:  h = 1.0 / den; break;
        // The s/q numerator makes the band-pass exactly 0 dB at r = 1.
        case 1:  h = (s / q) / den; break;
        default: h = (s * s) / den; break;
    }
    if (steep)
        h = h * h;
    // The floor (-180 dB) keeps log10 away from zero; filterPicture clamps the result further.
    return 20.0 * std::log10 (std::max (std::abs (h), 1.0e-9));
}

juce::Image filterPicture (int type)
{
    juce::Image image (juce::Image::ARGB, kWaveWidth, kWaveHeight, true, juce::SoftwareImageType());
    // Type 0 gives a blank, transparent picture.
    if (type == 0)
        return image; // "Off": nothing to draw

    juce::Graphics g (image);
    // dB maps linearly, 0 dB to y = 9 and -54 dB to y = 40, so the +6 dB ceiling reaches about y =
    // 5.6.
    constexpr float top = 9.0f, bottom = 40.0f; // 0 dB and -54 dB
    constexpr double floorDb = -54.0;

    constexpr int samples = 224;
    const auto curve = plotPath (samples, [type] (int i) {
        // Point 112 is 0 octaves (r = 1), at x = 4 + 112 · 112 / 224 = 60, where the dotted cutoff
        // marker is centred.
        const double octaves = -5.0 + 10.0 * i / samples; // five octaves either side of the cutoff
        const double db = juce::jlimit (floorDb, 6.0, filterResponseDb (type, std::pow (2.0, octaves)));
        return top + (bottom - top) * (float) (db / floorDb);
    });

    // Closing the curve 2 pixels below the floor lets the gradient fill, which fades to
    // transparent at the bottom, cover the whole area under it.
    juce::Path area (curve);
    area.lineTo (kPlotRight, bottom + 2.0f);
    area.lineTo (kPlotLeft, bottom + 2.0f);
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient (kFilterColour.withAlpha (0.35f), 0.0f, top,
                                             kFilterColour.withAlpha (0.0f), 0.0f, bottom, false));
    g.fillPath (area);

    // The cutoff as a faint dotted marker, so the slopes read against it.
    g.setColour (kFilterColour.withAlpha (0.35f));
    // Dashes 1.5 pixels tall every 3 pixels, from y = 4 to about y = 40.
    for (float y = 4.0f; y < 41.0f; y += 3.0f)
        g.fillRect (59.5f, y, 1.0f, 1.5f);

    strokeGlowing (g, curve, kFilterColour, 1.7f);
    return image;
}

/** A small keyboard instrument with a cable leaving its right side; joined
    to its plug when connected, broken off when not. Drawn in a box of
    100 x 44 units and scaled to the picture. */
juce::Image connectionPicture (bool connected, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    // The smaller scale lets the 100 × 44 box fit and centres it. At 450 × 304 the unit is 4.5
    // with ox = 0 and oy = 53; at 143 × 62 it is about 1.41 with a small ox and oy = 0.
    const float unit = std::min ((float) width / 100.0f, (float) height / 44.0f);
    const float ox = ((float) width - 100.0f * unit) * 0.5f;
    const float oy = ((float) height - 44.0f * unit) * 0.5f;
    // r and p convert box units to pixels, so every coordinate below is in box units.
    auto r = [&] (float x, float y, float w, float h) { return juce::Rectangle<float> (ox + x * unit, oy + y * unit, w * unit, h * unit); };
    auto p = [&] (float x, float y) { return juce::Point<float> (ox + x * unit, oy + y * unit); };

    const juce::Colour ink = juce::Colours::white;
    const juce::Colour dark (0xff303030);
    const float line = 2.2f * unit;

    // Body, panel and keys.
    const auto body = r (2.0f, 8.0f, 56.0f, 30.0f);
    g.setColour (ink.withAlpha (0.16f));
    // A faint fill at 16 % alpha, then the outline over it.
    g.fillRoundedRectangle (body, 3.0f * unit);
    g.setColour (ink);
    g.drawRoundedRectangle (body, 3.0f * unit, line);

    for (int i = 0; i < 4; ++i)
        g.fillEllipse (r (8.0f + 7.0f * i, 12.5f, 4.0f, 4.0f));
    g.fillRoundedRectangle (r (38.0f, 13.0f, 15.0f, 3.0f), 1.0f * unit);

    // Ten white keys with the black keys of one and a half octaves.
    const float keyLeft = 6.0f, keyTop = 21.0f, keyWidth = 4.8f, keyHeight = 13.0f;
    // One white block 48 units wide (x 6 to 54), inside the body's 2 to 58.
    g.fillRect (r (keyLeft, keyTop, 10.0f * keyWidth, keyHeight));
    g.setColour (dark);
    for (int i = 1; i < 10; ++i)
        g.fillRect (r (keyLeft + keyWidth * i - 0.35f, keyTop, 0.7f, keyHeight));
    // Black keys sit on the boundary after white keys 0, 1, 3, 4, 5, 7 and 8, giving groups of two
    // and three.
    for (int i : { 0, 1, 3, 4, 5, 7, 8 })
        g.fillRect (r (keyLeft + keyWidth * (i + 1) - 1.5f, keyTop, 3.0f, 7.5f));

    // Cable from the body to the plug.
    g.setColour (ink);
    juce::Path cable;
    cable.startNewSubPath (p (58.0f, 23.0f));
    // From the body's right edge (2 + 56 = 58) at y = 23, down to the plug's middle at y = 36.
    cable.cubicTo (p (65.0f, 23.0f), p (62.0f, 36.0f), p (69.0f, 36.0f));
    const juce::PathStrokeType cableStroke (line, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path plug;
    plug.addRoundedRectangle (r (69.0f, 32.0f, 9.0f, 8.0f), 1.5f * unit);
    // Two prongs reach from the plug's face at x = 78 to x = 82.
    plug.addRectangle (r (78.0f, 33.5f, 4.0f, 1.6f));
    plug.addRectangle (r (78.0f, 36.9f, 4.0f, 1.6f));

    // When disconnected, the socket and its lead shift 8 units right, leaving a gap after the
    // prongs.
    const float gap = connected ? 0.0f : 8.0f;
    juce::Path socket;
    // Connected, the socket's left edge at 82 meets the prong tips.
    socket.addRoundedRectangle (r (82.0f + gap, 31.0f, 8.0f, 10.0f), 1.5f * unit);

    g.strokePath (cable, cableStroke);
    g.fillPath (plug);
    g.strokePath (socket, juce::PathStrokeType (line * 0.8f));

    juce::Path lead;
    lead.startNewSubPath (p (90.0f + gap, 36.0f));
    // Connected the lead ends at 94; disconnected it would reach 102, so it is held at 98 inside
    // the box.
    lead.lineTo (p (std::min (98.0f, 94.0f + gap), 36.0f));
    g.strokePath (lead, cableStroke);

    if (connected)
    {
        // A lit status light on the panel.
        const auto light = r (48.0f, 2.5f, 5.0f, 5.0f);
        // The wider halo is drawn first, 2 units larger than the light, and the light on top.
        g.setColour (juce::Colour (0xfffff6c8).withAlpha (0.45f));
        g.fillEllipse (light.expanded (2.0f * unit));
        g.setColour (juce::Colour (0xfffff6c8));
        g.fillEllipse (light);
    }
    else
    {
        // Two short strokes across the gap mark the broken link.
        for (float dx : { 0.0f, 3.0f })
        {
            juce::Path mark;
            // The marks span x 83.5 to 89, inside the gap between the prong tips at 82 and the
            // shifted socket at 90.
            mark.startNewSubPath (p (83.5f + dx, 40.5f));
            mark.lineTo (p (86.0f + dx, 31.5f));
            g.strokePath (mark, juce::PathStrokeType (line * 0.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // A JUCE FileOutputStream appends to an existing file, so the old file is removed first to
    // avoid appending a second picture to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        // Wrong usage returns 2; other failures return 1.
        std::cerr << "usage: tolvek_picture_generator <output directory>\n";
        return 2;
    }

    // A relative argument resolves against the working directory.
    const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! dir.createDirectory())
    {
        std::cerr << "cannot create " << dir.getFullPathName() << "\n";
        return 1;
    }

    int written = 0;
    // Counts only the pictures written successfully, for the summary line.
    auto write = [&] (const juce::Image& image, const juce::String& name)
    {
        if (! writePng (image, dir.getChildFile (name)))
        {
            std::cerr << "cannot write " << name << "\n";
            return false;
        }
        ++written;
        return true;
    };

    const auto osc = oscillatorWaves();
    const auto lfo = lfoWaves();
    // The sizes must match the editor's lists, since pictures are picked by index.
    if (osc.size() != 59 || lfo.size() != 14)
    {
        std::cerr << "wave tables out of step with the editor's lists\n";
        return 1;
    }

    bool ok = true;
    for (size_t i = 0; i < osc.size(); ++i)
        ok = ok && write (wavePicture (osc[i], kOscColour), "osc_wave_" + juce::String ((int) i).paddedLeft ('0', 2) + ".png");
    for (size_t i = 0; i < lfo.size(); ++i)
        ok = ok && write (wavePicture (lfo[i], kLfoColour), "lfo_wave_" + juce::String ((int) i).paddedLeft ('0', 2) + ".png");
    // Seven filter pictures: type 0 is blank, then types 1 to 6.
    for (int i = 0; i < 7; ++i)
        ok = ok && write (filterPicture (i), "filter_type_" + juce::String (i) + ".png");
    // The two connection pictures are drawn at different sizes; each scales the same 100 × 44 box
    // to fit.
    ok = ok && write (connectionPicture (false, 450, 304), "connection_off.png");
    ok = ok && write (connectionPicture (true, 143, 62), "connection_on.png");

    std::cout << written << " pictures written to " << dir.getFullPathName() << "\n";

    // Drawing created the font caches; release them before the leak checks run.
    juce::DeletedAtShutdown::deleteAll();
    return ok ? 0 : 1;
}
