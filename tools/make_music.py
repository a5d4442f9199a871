#!/usr/bin/env python3
"""Writes the two welcome pieces Tinta ships with, as Standard MIDI Files.

zz0.mid, played Sunday to Thursday: "Greensleeves" (English, 16th century,
traditional), calm, flute over a nylon-string guitar, 3/4 at 112 beats a
minute, about 52 seconds.

zz1.mid, played Friday and Saturday: "Oh! Susanna" (Stephen Foster, 1848),
lively, banjo over bass and guitar in an oom-pah beat, 2/4 at 126 beats a
minute, three times through, about 46 seconds.

Both tunes are in the public domain; the arrangements are this script's.
The output is the same byte for byte on every run (format 0, 480 ticks a
quarter note).

Usage: make_music.py OUTDIR
"""
import pathlib
import sys

TICKS = 480  # per quarter note

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name: str) -> int:
    """MIDI key of a note name such as "G#4" (middle C is C4 = 60)."""
    key = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        key += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        key -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + key


class Track:
    """Events of one format-0 track, collected as (tick, order, bytes)."""

    def __init__(self) -> None:
        self.events = []

    def add(self, tick: int, data: bytes, order: int = 1) -> None:
        self.events.append((tick, order, len(self.events), data))

    def meta(self, tick: int, kind: int, payload: bytes) -> None:
        self.add(tick, bytes([0xFF, kind]) + vlq(len(payload)) + payload, order=0)

    def program(self, channel: int, number: int) -> None:
        self.add(0, bytes([0xC0 | channel, number]), order=0)

    def volume(self, channel: int, level: int) -> None:
        self.add(0, bytes([0xB0 | channel, 7, level]), order=0)

    def note(self, channel: int, start: int, length: int, key: int, velocity: int) -> None:
        # Note-offs sort before note-ons at the same tick, so a repeated key
        # is released before it is struck again.
        self.add(start, bytes([0x90 | channel, key, velocity]), order=2)
        self.add(start + length, bytes([0x80 | channel, key, 0]), order=1)

    def end(self) -> int:
        return max(tick for tick, _, _, _ in self.events)

    def encode(self, tail: int) -> bytes:
        body = bytearray()
        last = 0
        for tick, _, _, data in sorted(self.events):
            body += vlq(tick - last) + data
            last = tick
        body += vlq(tail) + bytes([0xFF, 0x2F, 0x00])
        return b"MTrk" + len(body).to_bytes(4, "big") + bytes(body)


def vlq(value: int) -> bytes:
    """The variable-length quantity of the MIDI file format."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def smf(track: Track, tail: int) -> bytes:
    header = b"MThd" + (6).to_bytes(4, "big") + bytes([0, 0, 0, 1]) + TICKS.to_bytes(2, "big")
    return header + track.encode(tail)


def melody(track: Track, channel: int, start: int, notes, unit: int, velocity: int) -> int:
    """Lays down (name, units) pairs, "r" for a rest; returns the end tick."""
    tick = start
    for name, units in notes:
        length = units * unit
        if name != "r":
            # Slightly detached, as a player breathes between notes.
            track.note(channel, tick, length - unit // 8, pitch(name), velocity)
        tick += length
    return tick


def tempo_and_meter(track: Track, name: str, bpm: int, numerator: int) -> None:
    track.meta(0, 0x03, name.encode("ascii"))
    track.meta(0, 0x51, (60_000_000 // bpm).to_bytes(3, "big"))
    track.meta(0, 0x58, bytes([numerator, 2, 24, 8]))


CHORDS = {
    "Am": ("A2", "C4", "E4", "A4"),
    "C": ("C3", "C4", "E4", "G4"),
    "G": ("G2", "B3", "D4", "G4"),
    "Em": ("E2", "B3", "E4", "G4"),
    "E": ("E2", "B3", "E4", "G#4"),
    "F": ("F2", "C4", "F4", "A4"),
}

# Greensleeves in A minor, 3/4; units are eighth notes.
GREENSLEEVES_VERSE = [
    ("C5", 4), ("D5", 2), ("E5", 3), ("F5", 1), ("E5", 2), ("D5", 4), ("B4", 2),
    ("G4", 3), ("A4", 1), ("B4", 2), ("C5", 4), ("A4", 2), ("A4", 3), ("G#4", 1), ("A4", 2),
    ("B4", 4), ("G#4", 2), ("E4", 4), ("A4", 2),
    ("C5", 4), ("D5", 2), ("E5", 3), ("F5", 1), ("E5", 2), ("D5", 4), ("B4", 2),
    ("G4", 3), ("A4", 1), ("B4", 2), ("C5", 3), ("B4", 1), ("A4", 2),
    ("G#4", 3), ("F#4", 1), ("G#4", 2), ("A4", 6), ("r", 6),
]
GREENSLEEVES_CHORUS = [
    ("G5", 6), ("G5", 3), ("F#5", 1), ("E5", 2), ("D5", 4), ("B4", 2),
    ("G4", 3), ("A4", 1), ("B4", 2), ("C5", 4), ("A4", 2), ("A4", 3), ("G#4", 1), ("A4", 2),
    ("B4", 4), ("G#4", 2), ("E4", 6),
    ("G5", 6), ("G5", 3), ("F#5", 1), ("E5", 2), ("D5", 4), ("B4", 2),
    ("G4", 3), ("A4", 1), ("B4", 2), ("C5", 3), ("B4", 1), ("A4", 2),
    ("G#4", 3), ("F#4", 1), ("G#4", 2), ("A4", 12),
]
GREENSLEEVES_HARMONY = (
    "Am C G Em Am Am E E Am C G Em Am E Am Am "
    "C Em G Em Am Am E E C Em G Em Am E Am Am"
).split()


def greensleeves() -> bytes:
    track = Track()
    bpm = 112
    tempo_and_meter(track, "Greensleeves", bpm, 3)
    track.program(0, 73)  # flute
    track.program(1, 24)  # nylon-string guitar
    track.volume(0, 127)
    track.volume(1, 96)
    eighth = TICKS // 2
    bar = 3 * TICKS
    start = melody(track, 0, 0, [("A4", 2)], eighth, 112)  # the pick-up
    melody(track, 0, start, GREENSLEEVES_VERSE + GREENSLEEVES_CHORUS, eighth, 112)
    # The guitar breaks each bar's chord into root, then the upper notes.
    for index, chord in enumerate(GREENSLEEVES_HARMONY):
        root, low, mid, high = (pitch(n) for n in CHORDS[chord])
        at = start + index * bar
        if index == len(GREENSLEEVES_HARMONY) - 1:
            for key in (root, low, mid, high):  # the closing chord rings on
                track.note(1, at, 2 * bar, key, 72)
            continue
        track.note(1, at, bar, root, 84)
        for beat, keys in enumerate(((low, mid), (mid, high))):
            for key in keys:
                track.note(1, at + (beat + 1) * TICKS, TICKS, key, 64)
    return smf(track, TICKS * 2)


# Oh! Susanna in C major, 2/4; units are sixteenth notes.  Each line is
# four bars; a line that leads on ends with the "C D" pick-up of the next.
SUSANNA_LINE_START = [("E4", 2), ("G4", 2), ("G4", 3), ("A4", 1), ("G4", 2), ("E4", 2),
                      ("C4", 3), ("D4", 1)]
SUSANNA_OPEN = SUSANNA_LINE_START + [("E4", 2), ("E4", 2), ("D4", 2), ("C4", 2),
                                     ("D4", 6), ("C4", 1), ("D4", 1)]
SUSANNA_HOME = SUSANNA_LINE_START + [("E4", 2), ("E4", 2), ("D4", 2), ("D4", 2), ("C4", 8)]
SUSANNA_HOME_ON = SUSANNA_HOME[:-1] + [("C4", 6), ("C4", 1), ("D4", 1)]
SUSANNA_CHORUS = [
    ("F4", 4), ("F4", 4), ("A4", 4), ("A4", 4), ("G4", 2), ("G4", 2), ("E4", 2), ("C4", 2),
    ("D4", 6), ("C4", 1), ("D4", 1),
]
SUSANNA_ROUND = SUSANNA_OPEN + SUSANNA_HOME + SUSANNA_CHORUS + SUSANNA_HOME_ON
SUSANNA_HARMONY = "C C C G C C G C F F C G C C G C".split()


def susanna() -> bytes:
    track = Track()
    bpm = 126
    tempo_and_meter(track, "Oh! Susanna", bpm, 2)
    track.program(0, 105)  # banjo
    track.program(1, 32)   # acoustic bass
    track.program(2, 25)   # steel-string guitar
    track.volume(0, 115)
    track.volume(1, 100)
    track.volume(2, 75)
    sixteenth = TICKS // 4
    bar = 2 * TICKS
    rounds = 3
    start = melody(track, 0, 0, [("C4", 2), ("D4", 2)], sixteenth, 100)  # the pick-up
    tune = []
    for _ in range(rounds):
        tune += SUSANNA_ROUND
    # The last round ends on a held C instead of leading into another.
    tune = tune[: -len(SUSANNA_HOME_ON)] + SUSANNA_HOME
    melody(track, 0, start, tune, sixteenth, 100)
    harmony = SUSANNA_HARMONY * rounds
    for index, chord in enumerate(harmony):
        root, low, mid, high = (pitch(n) for n in CHORDS[chord])
        at = start + index * bar
        track.note(1, at, TICKS - 40, root, 96)             # oom
        for key in (low, mid, high):
            track.note(2, at + TICKS, TICKS // 2, key, 70)  # pah
    return smf(track, TICKS * 2)


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / "zz0.mid").write_bytes(greensleeves())
    (out / "zz1.mid").write_bytes(susanna())
    return 0


if __name__ == "__main__":
    sys.exit(main())
