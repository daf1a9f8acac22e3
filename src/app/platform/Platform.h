// The program's adapters to the desktop: sounds, the settings store and the
// desktop's "open" action. Each is an interface with a real implementation over Qt
// and a fake for tests, so a test can observe what would have played or opened.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>

namespace tarvelin {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing a .wav file without waiting; a missing file or no audio device is silent.
  virtual void Play(const QString& path) = 0;
};

// Plays through Qt Multimedia, one effect object per file, created on first use.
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

// QSettings, organisation and application "Tarvelin"; the key "Options" is a group.
class QtSettingsStore : public SettingsStore {
 public:
  QString ReadSetting(const QString& key, const QString& value) override;
  bool WriteSetting(const QString& key, const QString& value, const QVariant& data) override;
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
  // The desktop's "open" for a file or web address; false when nothing could open it.
  virtual bool OpenDocument(const QString& target) = 0;
  // Starts a program file without waiting; false when it could not start.
  virtual bool StartProgram(const QString& program) = 0;
};

class DesktopLauncher : public Launcher {
 public:
  bool OpenDocument(const QString& target) override;
  bool StartProgram(const QString& program) override;
};

class RecordingLauncher : public Launcher {
 public:
  QStringList opened;
  QStringList started;
  bool succeed = true;
  bool OpenDocument(const QString& target) override;
  bool StartProgram(const QString& program) override;
};

}  // namespace tarvelin
