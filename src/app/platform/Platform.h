// The program's adapters to the desktop: sounds, the settings store and the
// desktop's "open" action. Each is an interface with a real implementation over Qt
// and a fake for tests, so a test can observe what would have played or opened.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>

class QSettings;

namespace tarvelin {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing a .wav file without waiting; a missing file or no audio device is silent.
  virtual void Play(const QString& path) = 0;
};

// Plays through Qt Multimedia, one effect object per file, created on first use.
// With no audio output device nothing is played.
class QtSoundPlayer : public SoundPlayer {
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;
  void Play(const QString& path) override;

 private:
  struct Impl;
  Impl* impl_;
};

class RecordingSoundPlayer : public SoundPlayer {
 public:
  QStringList played;  // file names (without folder) in the order asked
  void Play(const QString& path) override;
};

// The per-user settings store: ReadSetting gives an empty text for a missing value;
// WriteSetting returns false when the store cannot be written.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual QString ReadSetting(const QString& key, const QString& value) = 0;
  virtual bool WriteSetting(const QString& key, const QString& value, const QVariant& data) = 0;
};

// QSettings, organisation and application "Tarvelin"; the last part of the key
// ("Software\Tarvelin\Options" -> "Options") is the group. A store over a given
// INI file serves tests and portable set-ups.
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  explicit QtSettingsStore(const QString& iniFile);
  ~QtSettingsStore() override;
  // A string comes back up to its first NUL, a number as its text; a missing value
  // or one of another type gives an empty text.
  QString ReadSetting(const QString& key, const QString& value) override;
  // Numeric data is written as a 32-bit number, anything else as trimmed text.
  bool WriteSetting(const QString& key, const QString& value, const QVariant& data) override;

 private:
  QSettings* settings_;
};

class MemorySettingsStore : public SettingsStore {
 public:
  std::map<QString, QString> values;  // "key/value" -> data
  bool writable = true;
  QString ReadSetting(const QString& key, const QString& value) override;
  bool WriteSetting(const QString& key, const QString& value, const QVariant& data) override;
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // The desktop's "open" for a file or web address; false when nothing could open
  // it, so that the caller can say so.
  virtual bool OpenDocument(const QString& target) = 0;
  // Starts a program file without waiting, in the given working folder (the
  // program's own folder when empty); false when it could not start.
  virtual bool StartProgram(const QString& program, const QString& workingFolder = QString()) = 0;
};

// On a Linux desktop the opener ("xdg-open", else "gio open") runs as a child
// process with the target as its one argument, never through a shell, and its exit
// status says whether a program took the target: an opener that finds no program
// for the file's type ends with a failure status. An opener still running after a
// few seconds (one that waits for the program it started) counts as a success. No
// opener at all is a failure. Elsewhere the platform's own "open" answers.
class DesktopLauncher : public Launcher {
 public:
  bool OpenDocument(const QString& target) override;
  // The opener program and its leading arguments, looked up on the PATH; empty when
  // the desktop has none.
  static QStringList OpenerCommand();
  bool StartProgram(const QString& program, const QString& workingFolder = QString()) override;
};

class RecordingLauncher : public Launcher {
 public:
  QStringList opened;
  QStringList started;
  QStringList startedIn;  // the working folder of each started program
  bool succeed = true;
  bool OpenDocument(const QString& target) override;
  bool StartProgram(const QString& program, const QString& workingFolder = QString()) override;
};

}  // namespace tarvelin
