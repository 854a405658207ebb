#pragma once
// "关于及设置": the about box (program, version, credit line), the settings page on which the
// operator keeps the season list and the credit line, and the sound page with the sound output
// (driver, device), the volume, the fade-out, and whether every file plays at the same loudness.
// Each change of the list is written at once; the credit line and the sound settings are written
// by their 保存 (the credit line also by Enter in its box), and when the window is closed with
// changes still on the page.

#include "plugins/about/settings_rules.h"
#include "store/audio_settings.h"

#include <QDialog>

#include <string>
#include <thread>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace plugins::about {

class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

    // Every way of closing ends here; a changed credit line and changed sound settings are
    // written first, and a refused write keeps the window open with the reason shown.
    void done(int result) override;

private:
    void createControls();
    void createAboutPage();
    void createSettingsPage();
    void createSoundPage();
    // Shows the list as stored and selects one row (none for -1).
    void showSeasons(int selected);
    // Shows the refusal, if any, and the list as it now stands.
    void apply(const Refusal& refusal, int selectAfter);
    bool saveCredit();
    // Opens the school calendar's window and waits until it is closed.
    void openCalendar();

    // Shows the sound settings on the page.
    void showSound(const store::AudioSettings& settings);
    // Lists the chosen driver's devices and chooses `device` among them (the default when it is
    // not listed).
    void listDevices(const std::string& device);
    // The sound settings as the page shows them.
    store::AudioSettings soundOnPage() const;
    bool saveSound();
    // Plays the test tone through the output and at the volume on the page, on a thread of its
    // own; the button comes back when it has played, with a message when there was no sound.
    void playTestTone();

    SeasonListSettings seasons_;
    std::string storedCredit_;
    store::AudioSettings storedSound_;
    std::thread toneThread_;

    // The controls the window works with after building them; every control also has its
    // objectName, by which the tests find it.
    QTabWidget* tabs_ = nullptr;            // 选项卡1
    QWidget* settingsPage_ = nullptr;       // 页面_设置
    QLabel* creditLabel_ = nullptr;         // 标签_版权: the credit line as stored
    QListWidget* seasonList_ = nullptr;     // 列表框_时令
    QLineEdit* seasonNameEdit_ = nullptr;   // 编辑框_时令名
    QLineEdit* creditEdit_ = nullptr;       // 编辑框_版权
    QWidget* soundPage_ = nullptr;          // 页面_声音
    QComboBox* driverBox_ = nullptr;        // 组合框_驱动
    QComboBox* deviceBox_ = nullptr;        // 组合框_设备
    QSlider* volumeSlider_ = nullptr;       // 滑块_音量
    QSpinBox* volumeSpin_ = nullptr;        // 数值_音量
    QSpinBox* fadeSpin_ = nullptr;          // 数值_淡出秒
    QCheckBox* sameLoudnessBox_ = nullptr;  // 复选框_响度统一
    QPushButton* testButton_ = nullptr;     // 按钮_测试声音
};

}  // namespace plugins::about
