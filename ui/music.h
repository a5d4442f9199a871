// ui/music.h
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tinta::ui {

// What plays a MIDI file.  open/play report success; no caller stops for a
// failure.  close silences the piece and frees the device; closing a closed
// player does nothing.
class MidiPlayer {
public:
    virtual ~MidiPlayer() = default;
    virtual bool open(const std::filesystem::path& midiFile) = 0;
    virtual bool play() = 0;  // returns at once; the piece sounds in the background
    virtual void close() = 0;
};

// FluidSynth with the General MIDI SoundFont at soundFont.  Where there is
// no audio device, or the SoundFont is missing, open fails quietly.
[[nodiscard]] std::unique_ptr<MidiPlayer> makeFluidSynthPlayer(
    const std::filesystem::path& soundFont = "/usr/share/sounds/sf2/default-GM.sf2");

// The window's invisible music control, driven one property at a time: the
// file name, then the command "open", "play" or "close".  Results are not
// examined; an unknown command is ignored.
class MMControl {
public:
    explicit MMControl(std::unique_ptr<MidiPlayer> player);
    void setFileName(std::filesystem::path file) { m_fileName = std::move(file); }
    void setCommand(std::string_view command);

    [[nodiscard]] bool isOpen() const { return m_open; }

private:
    std::unique_ptr<MidiPlayer> m_player;
    std::filesystem::path m_fileName;
    bool m_open = false;
};

}  // namespace tinta::ui
