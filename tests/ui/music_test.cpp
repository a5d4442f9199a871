// The welcome music: the shipped pieces sound, and the control never fails
// the page.
#include "ui/music.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace tinta::ui {
namespace {

const std::filesystem::path kDataDir = TINTA_DATA_DIR;
const std::filesystem::path kSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

struct Rendering {
    double seconds = 0;
    float peak = 0;
};

// Plays midiFile through FluidSynth without an audio device, writing the
// samples into a buffer until the player reaches the end of the piece.
Rendering renderOffline(const std::filesystem::path& midiFile) {
    constexpr int kRate = 44100, kBlock = 4410;
    constexpr long kLongest = 300;  // seconds; a piece that never ends stops here
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
        fluid_set_log_function(level, nullptr, nullptr);
    }
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    Rendering out;
    if (fluid_synth_sfload(synth, kSoundFont.c_str(), 1) != FLUID_FAILED) {
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add(player, midiFile.c_str());
        fluid_player_play(player);
        std::vector<float> left(kBlock), right(kBlock);
        long frames = 0;
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
               frames < kLongest * kRate) {
            fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1);
            frames += kBlock;
            for (int i = 0; i < kBlock; ++i) {
                out.peak = std::max({out.peak, std::abs(left[static_cast<std::size_t>(i)]),
                                     std::abs(right[static_cast<std::size_t>(i)])});
            }
        }
        out.seconds = static_cast<double>(frames) / kRate;
        fluid_player_stop(player);
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

TEST(Music, EachShippedPieceSoundsForHalfAMinuteToAMinute) {
    ASSERT_TRUE(std::filesystem::exists(kSoundFont)) << kSoundFont;
    for (const char* name : {"zz0.mid", "zz1.mid"}) {
        SCOPED_TRACE(name);
        const Rendering r = renderOffline(kDataDir / name);
        // Full scale is 1; at FluidSynth's default gain the pieces peak near
        // 0.12, and anything above 0.05 (-26 dBFS) is plainly audible.
        EXPECT_GT(r.peak, 0.05f);
        EXPECT_GE(r.seconds, 30);
        EXPECT_LE(r.seconds, 60);
    }
}

TEST(Music, AMissingSoundFontOrPieceFailsQuietly) {
    auto noFont = makeFluidSynthPlayer("/nonexistent/default-GM.sf2");
    EXPECT_FALSE(noFont->open(kDataDir / "zz0.mid"));
    EXPECT_FALSE(noFont->play());
    noFont->close();

    auto player = makeFluidSynthPlayer(kSoundFont);
    EXPECT_FALSE(player->open(kDataDir / "no-such-piece.mid"));
    EXPECT_FALSE(player->open(kDataDir / "xstimuli.txt"));  // not a MIDI file
    EXPECT_FALSE(player->play());
    player->close();
}

TEST(Music, TheRealPlayerOpensOrNotButAlwaysCloses) {
    // With a sound device the piece starts; without one (a build machine)
    // open fails.  Either way play returns at once and close returns.
    auto player = makeFluidSynthPlayer(kSoundFont);
    const bool opened = player->open(kDataDir / "zz0.mid");
    EXPECT_EQ(player->play(), opened);
    player->close();
    player->close();
}

// A player that writes down what it was asked to do.
class RecordingPlayer : public MidiPlayer {
public:
    RecordingPlayer(std::vector<std::string>& calls, bool opens, bool throws = false)
        : m_calls(calls), m_opens(opens), m_throws(throws) {}
    bool open(const std::filesystem::path& midiFile) override {
        m_calls.push_back("open " + midiFile.filename().string());
        if (m_throws) throw std::runtime_error("no sequencer");
        return m_opens;
    }
    bool play() override {
        m_calls.emplace_back("play");
        return true;
    }
    void close() override { m_calls.emplace_back("close"); }

private:
    std::vector<std::string>& m_calls;
    bool m_opens, m_throws;
};

void startPiece(MMControl& control, const char* file) {
    control.setFileName(file);
    control.setCommand("open");
    control.setCommand("play");
}

TEST(MMControl, PassesCommandsOnInOrderAndSkipsPlayAfterAFailedOpen) {
    struct Case {
        const char* what;
        bool opens, throws;
        std::vector<std::string> calls;
        bool openAfter;
    };
    const Case cases[] = {
        {"opens", true, false, {"open zz1.mid", "play"}, true},
        {"open fails", false, false, {"open zz1.mid"}, false},
        {"open throws", false, true, {"open zz1.mid"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> calls;
        MMControl control(std::make_unique<RecordingPlayer>(calls, c.opens, c.throws));
        startPiece(control, "/home/user/Tinta/zz1.mid");
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(control.isOpen(), c.openAfter);

        calls.clear();
        control.setCommand("close");
        control.setCommand("close");  // every "Continue" sends one
        control.setCommand("rewind");
        EXPECT_EQ(calls, (std::vector<std::string>{"close", "close"}));
        EXPECT_FALSE(control.isOpen());
    }
}

}  // namespace
}  // namespace tinta::ui
