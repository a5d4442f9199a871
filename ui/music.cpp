// ui/music.cpp
#include "ui/music.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace tinta::ui {

namespace {

void ignoreFluidLog(int /*level*/, const char* /*message*/, void* /*data*/) {}

void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*fmt*/, ...) {}

// Music is a nicety: a machine without a sound device or SoundFont plays
// nothing, and says nothing on the terminal about it.  FluidSynth logs
// through its own handlers; the ALSA library it loads prints its
// configuration errors to stderr unless given a handler of its own.
void silenceAudioLogs() {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
        fluid_set_log_function(level, ignoreFluidLog, nullptr);
    }
    snd_lib_error_set_handler(ignoreAlsaError);
}

// The sound servers of a desktop, then the sound card itself.  JACK is left
// out: asking for it may start a JACK server.
constexpr const char* kAudioDrivers[] = {"pulseaudio", "alsa"};

// FluidSynth's default gain of 0.2 leaves the pieces at about -18 dBFS;
// this lifts them to a comfortable level without clipping.
constexpr double kGain = 0.5;

class FluidSynthPlayer final : public MidiPlayer {
public:
    explicit FluidSynthPlayer(std::filesystem::path soundFont)
        : m_soundFont(std::move(soundFont)) {}
    ~FluidSynthPlayer() override { close(); }
    FluidSynthPlayer(const FluidSynthPlayer&) = delete;
    FluidSynthPlayer& operator=(const FluidSynthPlayer&) = delete;

    bool open(const std::filesystem::path& midiFile) override {
        close();
        silenceAudioLogs();
        std::error_code error;
        if (!std::filesystem::is_regular_file(midiFile, error) ||
            !std::filesystem::is_regular_file(m_soundFont, error) ||
            fluid_is_midifile(midiFile.c_str()) == 0) {
            return false;
        }
        m_settings = new_fluid_settings();
        if (m_settings == nullptr) return fail();
        fluid_settings_setnum(m_settings, "synth.gain", kGain);
        m_synth = new_fluid_synth(m_settings);
        if (m_synth == nullptr) return fail();
        if (fluid_synth_sfload(m_synth, m_soundFont.c_str(), 1) == FLUID_FAILED) return fail();
        for (const char* driver : kAudioDrivers) {
            fluid_settings_setstr(m_settings, "audio.driver", driver);
            m_driver = new_fluid_audio_driver(m_settings, m_synth);
            if (m_driver != nullptr) break;
        }
        if (m_driver == nullptr) return fail();
        m_player = new_fluid_player(m_synth);
        if (m_player == nullptr) return fail();
        if (fluid_player_add(m_player, midiFile.c_str()) == FLUID_FAILED) return fail();
        return true;
    }

    bool play() override { return m_player != nullptr && fluid_player_play(m_player) == FLUID_OK; }

    void close() override {
        // The player is stopped before anything waits on it: without a
        // running audio driver it would never reach its end.  The driver goes
        // next, so no audio callback runs into a synth being torn down.
        if (m_player != nullptr) fluid_player_stop(m_player);
        if (m_synth != nullptr) fluid_synth_all_sounds_off(m_synth, -1);
        if (m_driver != nullptr) delete_fluid_audio_driver(m_driver);
        if (m_player != nullptr) delete_fluid_player(m_player);
        if (m_synth != nullptr) delete_fluid_synth(m_synth);
        if (m_settings != nullptr) delete_fluid_settings(m_settings);
        m_driver = nullptr;
        m_player = nullptr;
        m_synth = nullptr;
        m_settings = nullptr;
    }

private:
    bool fail() {
        close();
        return false;
    }

    std::filesystem::path m_soundFont;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    fluid_player_t* m_player = nullptr;
};

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::unique_ptr<MidiPlayer> makeFluidSynthPlayer(const std::filesystem::path& soundFont) {
    return std::make_unique<FluidSynthPlayer>(soundFont);
}

MMControl::MMControl(std::unique_ptr<MidiPlayer> player) : m_player(std::move(player)) {}

void MMControl::setCommand(std::string_view command) {
    if (m_player == nullptr) return;
    // A music command's outcome is never examined, so a player that fails,
    // even by throwing, only leaves the music silent.
    try {
        const std::string name = lowerCase(command);
        if (name == "open") {
            if (m_open) m_player->close();
            m_open = m_player->open(m_fileName);
        } else if (name == "play") {
            if (m_open) m_player->play();
        } else if (name == "close") {
            m_player->close();
            m_open = false;
        }
    } catch (...) {
        m_open = false;
    }
}

}  // namespace tinta::ui
