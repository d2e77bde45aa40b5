#include "fuzz/FuzzSupport.h"

#include "engine/assets/BundleWriter.h"
#include "engine/assets/ImageCodec.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/time/DateTime.h"
#include "support/SourceTree.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz {

namespace {

class SilentSink : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};

// Writes the low byte first and drops what lies above the requested count: 22050 is 0x5622, so two
// bytes come out as 0x22, 0x56.
void PutLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

void Quiet() {
    static SilentSink sink;
    static const bool pushed = (engine::Log::PushSink(&sink), true);
    (void)pushed;
    // The time of day is part of what the reader reports and formats: held still, so that one
    // input always takes one path through the code.
    static const bool stopped =
        (engine::DateTime::SetClock([] { return engine::DateTime::FromParts(2026, 3, 4, 17, 6, 7); }), true);
    (void)stopped;
    // SDL keeps each thread's error message in memory it allocates at the thread's first error,
    // once: a failed decode here, so that the leak check does not count it against an input.
    static const bool primed =
        !engine::AudioClip::Decode("prime", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    (void)primed;
}

// Borrows the input without copying it, so the view must not outlive the data; BytesOf makes a
// copy instead.
std::string_view TextOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

Bytes BytesOf(const std::uint8_t* data, std::size_t size) {
    return Bytes(data, data + size);
}

std::shared_ptr<engine::AssetBundle> BundleOf(const std::map<std::string, Bytes>& entries) {
    engine::BundleWriter writer;
    // The map iterates in name order, so equal entries are added in the same order on each run.
    for (const auto& [name, bytes] : entries)
        writer.Add(name, bytes);
    auto zip = writer.ToBytes();
    if (!zip) return nullptr;
    return engine::AssetBundle::LoadFromMemory(*std::move(zip), "fuzz-bundle");
}

Bytes TinyPng() {
    static const Bytes png = [] {
        // Sixteen pixels of four bytes, all 255: opaque white. If encoding fails, the empty result
        // is kept and returned from then on.
        engine::Texture texture("tiny", 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
        auto bytes = engine::ImageCodec::EncodePng(texture);
        return bytes ? *bytes : Bytes();
    }();
    return png;
}

Bytes TinyWav() {
    // 16-bit mono PCM at 22050 Hz, 10 ms of silence.
    const std::uint32_t samples = 220;
    Bytes wav;
    for (char c : std::string("RIFF"))
        wav.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus
    // 440 of samples make 476, for a file of 484.
    PutLittleEndian(wav, 36 + samples * 2, 4);
    for (char c : std::string("WAVEfmt "))
        wav.push_back(static_cast<std::uint8_t>(c));
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2);         // PCM
    PutLittleEndian(wav, 1, 2);         // channels
    PutLittleEndian(wav, 22050, 4);     // frames per second
    PutLittleEndian(wav, 22050 * 2, 4); // bytes per second
    PutLittleEndian(wav, 2, 2);         // bytes per frame
    PutLittleEndian(wav, 16, 2);        // bits per sample
    for (char c : std::string("data"))
        wav.push_back(static_cast<std::uint8_t>(c));
    PutLittleEndian(wav, samples * 2, 4);
    wav.resize(wav.size() + samples * 2, 0);
    return wav;
}

const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        // A run from a fixed seed names its own folder, the same every time; otherwise one per process.
        const char* fixed = std::getenv("PICTUREBOOK_FUZZ_SCRATCH");
        auto path = fixed && *fixed ? std::filesystem::path(fixed)
                                    : std::filesystem::temp_directory_path() /
                                          ("picturebook-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return path;
    }();
    return folder;
}

// Removes what the folder holds but keeps the folder, because Driver's engine has its path as
// persistent data folder.
void EmptyScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Scratch(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

engine::HeadlessDriver& Driver() {
    static engine::HeadlessDriver* driver = [] {
        engine::Paths paths;
        paths.resources = testsupport::SourceDir() / "resources";
        paths.streamingAssets = Scratch() / "StreamingAssets";
        paths.persistentData = Scratch();
        // Never destroyed: the engine would outlive the static objects its teardown reaches.
        auto* made = new engine::HeadlessDriver(paths);
        made->engine.RegisterScene("fuzz", [](engine::Scene&) {});
        made->engine.LoadSceneNow("fuzz");
        return made;
    }();
    return *driver;
}

} // namespace fuzz
