/*
 * Plays single notes through FluidSynth, loaded at run time, behind one process-wide player that
 * can be swapped. NotePlayer::Instance hands out the installed replacement or else a built-in
 * player made on first use. That player puts off its setup until the first note, and when setup
 * fails it stays silent without reporting an error. A RecordingNotePlayer installs itself for its
 * own lifetime and then puts back what was there before.
 */
#include "platform/note_player.h"

#include <QFile>
#include <QLibrary>
#include <memory>

namespace {

// FluidSynth bound by name, so the program builds and runs where it is missing.
class FluidSynthPlayer : public NotePlayer {
 public:
  ~FluidSynthPlayer() override {
    // Torn down in the reverse order of creation, since the driver draws on the synth and the
    // synth on the settings. Each is tested by itself because Ready() may have stopped after
    // making only some of them.
    if (driver_ != nullptr) deleteDriver_(driver_);
    if (synth_ != nullptr) deleteSynth_(synth_);
    if (settings_ != nullptr) deleteSettings_(settings_);
  }

  void PlayNote(int instrument, int note, int velocity) override {
    if (!Ready()) return;
    // Channel 0 carries the program; drums (channel 9) are never used.
    if (program_ != instrument) {
      programChange_(synth_, 0, instrument);
      program_ = instrument;
    }
    // A velocity of 0 or less releases the note; one above 127, the MIDI maximum, is lowered to
    // it, so 200 plays as 127.
    if (velocity > 0) noteOn_(synth_, 0, note, velocity > 127 ? 127 : velocity);
    else noteOff_(synth_, 0, note);
  }

 private:
  using NewSettings = void* (*)();
  using DeleteSettings = void (*)(void*);
  using SettingsStr = int (*)(void*, const char*, const char*);
  using NewSynth = void* (*)(void*);
  using DeleteSynth = void (*)(void*);
  using SfLoad = int (*)(void*, const char*, int);
  using NewDriver = void* (*)(void*, void*);
  using DeleteDriver = void (*)(void*);
  using NoteOn = int (*)(void*, int, int, int);
  using NoteOff = int (*)(void*, int, int);
  using ProgramChange = int (*)(void*, int, int);

  bool Ready() {
    // Setup runs once: a font or library added after a failed first try is not noticed until the
    // program restarts.
    if (tried_) return driver_ != nullptr;
    tried_ = true;
    // Debian's default-GM.sf2 alternative first, so the user's choice of
    // General MIDI font wins; TimGM6mb (which provides it by default) after.
    const char* fonts[] = {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
    const char* font = nullptr;
    for (const char* f : fonts)
      if (QFile::exists(QString::fromLatin1(f))) {
        font = f;
        break;
      }
    if (font == nullptr) return false;
    lib_.setFileNameAndVersion(QStringLiteral("fluidsynth"), 3);
    if (!lib_.load()) return false;
    auto newSettings = reinterpret_cast<NewSettings>(lib_.resolve("new_fluid_settings"));
    deleteSettings_ = reinterpret_cast<DeleteSettings>(lib_.resolve("delete_fluid_settings"));
    auto settingsStr = reinterpret_cast<SettingsStr>(lib_.resolve("fluid_settings_setstr"));
    auto newSynth = reinterpret_cast<NewSynth>(lib_.resolve("new_fluid_synth"));
    deleteSynth_ = reinterpret_cast<DeleteSynth>(lib_.resolve("delete_fluid_synth"));
    auto sfload = reinterpret_cast<SfLoad>(lib_.resolve("fluid_synth_sfload"));
    auto newDriver = reinterpret_cast<NewDriver>(lib_.resolve("new_fluid_audio_driver"));
    deleteDriver_ = reinterpret_cast<DeleteDriver>(lib_.resolve("delete_fluid_audio_driver"));
    noteOn_ = reinterpret_cast<NoteOn>(lib_.resolve("fluid_synth_noteon"));
    noteOff_ = reinterpret_cast<NoteOff>(lib_.resolve("fluid_synth_noteoff"));
    programChange_ = reinterpret_cast<ProgramChange>(lib_.resolve("fluid_synth_program_change"));
    // Checked before anything is created, so a library lacking one of these names leaves nothing
    // to delete.
    if (!newSettings || !deleteSettings_ || !settingsStr || !newSynth || !deleteSynth_ || !sfload || !newDriver ||
        !deleteDriver_ || !noteOn_ || !noteOff_ || !programChange_)
      return false;
    settings_ = newSettings();
    if (settings_ == nullptr) return false;
    synth_ = newSynth(settings_);
    if (synth_ == nullptr || sfload(synth_, font, 1) < 0) return false;
    // No audio device: the driver is not made and every note is skipped.
    driver_ = newDriver(settings_, synth_);
    return driver_ != nullptr;
  }

  QLibrary lib_;
  bool tried_ = false;
  // No instrument chosen yet; -1 differs from a valid program number, so the first note sends a
  // program change.
  int program_ = -1;
  void* settings_ = nullptr;
  void* synth_ = nullptr;
  void* driver_ = nullptr;
  DeleteSettings deleteSettings_ = nullptr;
  DeleteSynth deleteSynth_ = nullptr;
  DeleteDriver deleteDriver_ = nullptr;
  NoteOn noteOn_ = nullptr;
  NoteOff noteOff_ = nullptr;
  ProgramChange programChange_ = nullptr;
};

// Not owned: whoever installs a player keeps it alive until another, or null, takes its place.
NotePlayer* g_installed = nullptr;

}  // namespace

NotePlayer& NotePlayer::Instance() {
  if (g_installed != nullptr) return *g_installed;
  static FluidSynthPlayer player;
  return player;
}

// Null brings back the built-in player. The return value is null when nothing was installed, so it
// can be passed back in as it is.
NotePlayer* NotePlayer::SetInstance(NotePlayer* player) {
  NotePlayer* previous = g_installed;
  g_installed = player;
  return previous;
}

// Nested recorders must end in reverse order, or a restored pointer may name one already
// destroyed.
RecordingNotePlayer::RecordingNotePlayer() : previous_(NotePlayer::SetInstance(this)) {}
RecordingNotePlayer::~RecordingNotePlayer() { NotePlayer::SetInstance(previous_); }
