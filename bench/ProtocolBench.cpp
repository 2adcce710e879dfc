// The server's per-frame relay cost: S2C_InputFrame messages framed, checksummed and scrambled as they
// enter a socket's output buffer; and the client's side, unscrambling, checking and parsing them.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/EncryptedSocket.h"
#include "server/protocol/MatchServerProtocol.h"

namespace msp = game::MatchServerProtocol;

namespace {

constexpr std::uint64_t kSeed = 0x93A38DFE5CE505F5;

// Models the server's send path: each iteration builds one S2C_InputFrame, appends it and
// scrambles only its new bytes, while the send stream keeps advancing across iterations as it
// would over a connection.
void BM_BuildAndEncryptInputFrame(benchmark::State& state) {
    gmlib::CRandomMT receive(0), send(0);
    gmlib::EncryptedStream::SeedStreams(kSeed, receive, send);
    std::vector<std::uint8_t> output;
    output.reserve(1 << 16);
    std::uint32_t frame = 0;
    for (auto _ : state) {
        const msp::Message m = msp::Build(msp::S2C_InputFrame{msp::PackPadWords(frame, frame >> 3), frame});
        const std::size_t start = output.size();
        output.insert(output.end(), m.bytes.begin(), m.bytes.begin() + m.size);
        gmlib::EncryptedStream::Apply(send, output.data() + start, m.size);
        // Clearing keeps the buffer inside its reserved 64 KiB, so no iteration pays for a
        // reallocation; the stream is not reseeded, so later frames still continue its sequence.
        if (output.size() > (1 << 16) - 16) output.clear();
        ++frame;
    }
    benchmark::DoNotOptimize(output.data());
    state.SetBytesProcessed(state.iterations() * msp::SizeOf<msp::S2C_InputFrame>());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildAndEncryptInputFrame);

void BM_DecryptAndParseInputFrame(benchmark::State& state) {
    constexpr std::size_t kFrames = 4096;
    gmlib::CRandomMT clientSend(0), clientReceive(0), serverReceive(0), serverSend(0);
    gmlib::EncryptedStream::SeedStreams(kSeed, serverReceive, serverSend);
    std::vector<std::uint8_t> wire;
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        const msp::Message m = msp::Build(msp::S2C_InputFrame{i, i});
        wire.insert(wire.end(), m.bytes.begin(), m.bytes.begin() + m.size);
    }
    // The whole wire is scrambled once, outside the timed loop, as one continuous stream.
    gmlib::EncryptedStream::Apply(serverSend, wire.data(), wire.size());
    std::vector<std::uint8_t> buffer(wire.size());
    for (auto _ : state) {
        // Reseeding each iteration puts clientReceive where serverSend started, because the client
        // passes its streams in swapped order, so unscrambling recovers the frames.
        gmlib::EncryptedStream::SeedStreams(kSeed, clientSend, clientReceive);
        // Apply works in place, so each pass needs a fresh scrambled copy.
        buffer = wire;
        gmlib::EncryptedStream::Apply(clientReceive, buffer.data(), buffer.size());
        std::uint32_t sum = 0;
        // Offsets step by 16, the size this loop takes for every built frame.
        for (std::size_t offset = 0; offset < buffer.size(); offset += 16) {
            msp::S2C_InputFrame frame;
            if (msp::Parse(std::span<const std::uint8_t>(buffer.data() + offset, 16), frame))
                sum += frame.packedPad;
        }
        // The sum keeps the parsing from being optimized away.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * wire.size());
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_DecryptAndParseInputFrame);

}  // namespace
