/*
 * Turns one command into 16-bit mono samples and encodes them as WAV bytes. Generate reads
 * arguments with Number and converts milliseconds to sample counts with Samples. It then hands off
 * to Sweep, an inline noise loop or Music, and all of these end in ToSample. Sweep and noise fade
 * the whole sound with Fade; Music fades each note it adds. Bad words and ranges are thrown as
 * exceptions that Generate turns into its returned message. EncodeWav prefixes the samples with a
 * 44-byte RIFF header built by Put32 and Put16, and WriteWav saves those bytes.
 */
#include "tools/wavgen/WavGen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace wavgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Fades keep the ends of every sound at zero, so no sound clicks when it starts or stops.
constexpr double kFadeSeconds = 0.005;

// The index counts from the command name, so "tone 440" fails with "missing argument 2". std::stod
// throws on a word with no leading number. The used-length check also refuses trailing text such
// as "12x", as well as infinities and NaN.
double Number(const std::vector<std::string>& words, std::size_t i, double fallback, bool required) {
    if (i >= words.size()) {
        if (required) throw std::runtime_error("missing argument " + std::to_string(i));
        return fallback;
    }
    std::size_t used = 0;
    const double value = std::stod(words[i], &used);
    if (used != words[i].size() || !std::isfinite(value))
        throw std::runtime_error("not a number: " + words[i]);
    return value;
}

// Accepts lengths above 0 up to ten minutes and truncates: 1000 ms gives 22050 samples, and 250 ms
// gives 5512.5, kept as 5512.
std::size_t Samples(double milliseconds) {
    if (milliseconds <= 0 || milliseconds > 600000) throw std::runtime_error("length out of range");
    return static_cast<std::size_t>(milliseconds * kSampleRate / 1000.0);
}

// A linear ramp over 0.005 × 22050 = 110.25 samples at each end: i = 0 and i = n - 1 give 0, i =
// 55 gives about 0.5, and the middle stays at 1. It is only called inside loops over i < n, so n -
// 1 - i does not wrap.
double Fade(std::size_t i, std::size_t n) {
    const double fade = kFadeSeconds * kSampleRate;
    return std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(n - 1 - i) / fade});
}

// Clamps before scaling, so a mix louder than 1 saturates at ±32767 instead of wrapping in the
// int16 cast.
std::int16_t ToSample(double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// A small deterministic generator: the same seed gives the same sound on every machine.
struct Lcg {
    std::uint32_t state;
    // The top 24 bits, 0..16777215, divided by 2^23 give 0 to just under 2; subtracting 1 gives -1
    // up to but not including 1.
    double Next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// Frequency moves linearly from `from` to `to`, and phase accumulates each sample's step of
// 2π·f/22050, so the wave stays continuous as the pitch changes.
void Sweep(double from, double to, std::size_t n, double volume, Sound& out) {
    double phase = 0;
    out.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        phase += 2 * kPi * (from + (to - from) * t) / kSampleRate;
        out.samples[i] = ToSample(std::sin(phase) * volume * Fade(i, n));
    }
}

void Music(double seconds, std::uint32_t seed, Sound& out) {
    // 120 beats a minute, four beats a bar: a bar is two seconds.
    const double beat = 0.5;
    // Whole two-second bars, at least one: 4.9 s is 2.45 bars, rounded to 2, giving n = 2 × 2 ×
    // 22050 = 88200 samples.
    const int bars = std::max(1, static_cast<int>(std::lround(seconds / (4 * beat))));
    const std::size_t n = static_cast<std::size_t>(bars * 4 * beat * kSampleRate);
    std::vector<double> mix(n, 0.0);
    const auto note = [](int semitone) { return 220.0 * std::pow(2.0, semitone / 12.0); };
    // A minor-key progression (i VI III VII), moved by the seed.
    const std::array<int, 4> roots = {0, -4, 3, -2};
    const int key = static_cast<int>(seed % 7);
    const std::array<int, 4> arpeggio = {0, 3, 7, 12};
    Lcg random{seed * 2654435761u + 1};

    // Mixes one note into mix, cut off at n so nothing spills past the loop's end. A square note
    // adds a ±0.6 step to 0.4 of the sine, peaking at 1. Each note decays to e^-3, about 5% of its
    // start, by its end.
    const auto add = [&](double start, double length, double freq, double volume, bool square) {
        const auto first = static_cast<std::size_t>(start * kSampleRate);
        const auto count = static_cast<std::size_t>(length * kSampleRate);
        for (std::size_t i = 0; i < count && first + i < n; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double s = std::sin(2 * kPi * freq * t);
            const double wave = square ? (s >= 0 ? 0.6 : -0.6) + 0.4 * s : s;
            const double decay = std::exp(-3.0 * t / length);
            mix[first + i] += wave * volume * decay * Fade(i, count);
        }
    };
    for (int bar = 0; bar < bars; ++bar) {
        const int root = key + roots[static_cast<std::size_t>(bar % 4)];
        const double barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) add(barStart + b * beat, beat * 0.9, note(root - 24), 0.25, true);
        for (int s = 0; s < 8; ++s) {
            // Each half-beat arpeggio note takes chord tone s % 4, or the next one when the
            // generator draws above 0.6, so the seed varies the pattern.
            const int step = arpeggio[static_cast<std::size_t>((s + (random.Next() > 0.6 ? 1 : 0)) % 4)];
            add(barStart + s * beat / 2, beat / 2 * 0.95, note(root + step), 0.15, false);
        }
        // Each hi-hat tick is 0.03 × 22050 = 661 samples of noise, falling linearly to zero.
        for (int h = 0; h < 8; ++h) {
            const auto first = static_cast<std::size_t>((barStart + h * beat / 2) * kSampleRate);
            const auto count = static_cast<std::size_t>(0.03 * kSampleRate);
            for (std::size_t i = 0; i < count && first + i < n; ++i)
                mix[first + i] += random.Next() * 0.06 * Fade(i, count) *
                                  (1.0 - static_cast<double>(i) / static_cast<double>(count));
        }
    }
    out.samples.resize(n);
    // The mix is not normalised; ToSample clamps any peak past ±1.
    for (std::size_t i = 0; i < n; ++i) out.samples[i] = ToSample(mix[i]);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Little-endian: 44 is written as 2C 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

std::string Generate(const std::vector<std::string>& words, Sound& out) {
    // Cleared first, so a failed command leaves no samples.
    out.samples.clear();
    if (words.empty()) return "no command";
    try {
        const std::string& op = words[0];
        if (op == "tone") {
            const double f = Number(words, 1, 0, true);
            Sweep(f, f, Samples(Number(words, 2, 0, true)), Number(words, 3, 0.5, false), out);
        } else if (op == "chirp") {
            Sweep(Number(words, 1, 0, true), Number(words, 2, 0, true), Samples(Number(words, 3, 0, true)),
                  Number(words, 4, 0.5, false), out);
        } else if (op == "noise") {
            const std::size_t n = Samples(Number(words, 1, 0, true));
            const double volume = Number(words, 2, 0.5, false);
            // The seed defaults to 1 when left out.
            Lcg random{static_cast<std::uint32_t>(Number(words, 3, 1, false))};
            out.samples.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const double decay = std::exp(-4.0 * static_cast<double>(i) / static_cast<double>(n));
                out.samples[i] = ToSample(random.Next() * volume * decay * Fade(i, n));
            }
        } else if (op == "music") {
            const double seconds = Number(words, 1, 0, true);
            // Checked here because Music does not go through Samples; the limit matches its ten
            // minutes.
            if (seconds <= 0 || seconds > 600) throw std::runtime_error("length out of range");
            Music(seconds, static_cast<std::uint32_t>(Number(words, 2, 0, false)), out);
        } else {
            return "unknown sound: " + op;
        }
    } catch (const std::exception& e) {
        // Cleared again, so whichever step threw, the output stays empty on failure.
        out.samples.clear();
        return e.what();
    }
    return {};
}

std::vector<std::uint8_t> EncodeWav(const Sound& sound) {
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string("RIFF")) out.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size is the file length minus its first 8 bytes: 36 more header bytes plus the
    // data.
    Put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kSampleRate);
    // The byte rate is 22050 samples × 2 bytes = 44100, and the block align below is 2 bytes per
    // mono sample.
    Put32(out, kSampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, dataBytes);
    for (std::int16_t s : sound.samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool WriteWav(const Sound& sound, const std::string& path) {
    const auto bytes = EncodeWav(sound);
    // If the path cannot be opened, the stream is failed, the write does nothing, and false is
    // returned.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace wavgen
