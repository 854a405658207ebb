// The about box and its settings page: the page's rules on their own, and the window shown by the
// real about library through the program's binding. The settings file is compared byte for byte,
// so a change that touches anything but its own key shows.

#include "chimeplan/scheduler/dll_binding.h"
#include "platform/gbk.h"
#include "plugins/about/settings_rules.h"
#include "plugins/about/sound_rules.h"
#include "store/sql_statement.h"
#include "tests/plugins/outsider.h"
#include "tests/support/modal.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/window_checks.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using plugins::about::Refusal;

std::string Gbk(const std::string& utf8) {
    const auto gbk = platform::Utf8ToGbk(utf8);
    EXPECT_TRUE(gbk.has_value()) << utf8;
    return gbk.value_or("");
}

// A settings file as an installation holds it: the two keys of the page among others.
std::string SettingsFile(const std::string& seasons, const std::string& credit,
                         const std::string& current = "夏令") {
    return Gbk(
        "; 校园音响播放系统\r\n"
        "[当前时令]\r\n时令名=" +
        current +
        "\r\n\r\n"
        "[时令选择]\r\n时令列表=" +
        seasons +
        "\r\n"
        "[版权]\r\n名称=" +
        credit +
        "\r\n"
        "[初始目录]\r\n目录名=D:\\音乐\\\r\n"
        "[自动事件时刻]\r\n时间=07:30:00\r\n");
}

const std::string kSeasons = "夏令#冬令#夏考1";
const std::string kCredit = "育才中学";

TEST(SeasonNames, AreCheckedBeforeTheyJoinTheList) {
    const std::vector<std::string> list = {"夏令", "冬令", "Exam"};
    const struct {
        const char* typed;
        const char* refusedFor;  // a word of the operator's message; none when accepted
    } cases[] = {
        {"夏考1", nullptr},       {"临时", nullptr},
        {"夏 考 2", nullptr},     {"全 体　考 试", nullptr},
        {"  春令  ", nullptr},    {"Bob's", "单引号"},
        {"夏#冬", "#"},           {"#", "#"},
        {"", "不能为空"},         {"   ", "不能为空"},
        {"\t ", "不能为空"},      {"\u3000\u3000", "不能为空"},
        {"冬令", "已经在列表中"}, {" 冬令 ", "已经在列表中"},
        {"exam", "已经在列表中"}, {"😀", "GBK"},
        {"雨天🌧", "GBK"},    {"夏\n令", "控制字符"},
    };
    for (const auto& c : cases) {
        const Refusal refusal =
            plugins::about::SeasonNameProblem(plugins::about::TrimSeasonName(c.typed), list);
        if (!c.refusedFor) {
            EXPECT_FALSE(refusal.has_value()) << c.typed << ": " << *refusal;
            continue;
        }
        ASSERT_TRUE(refusal.has_value()) << c.typed;
        EXPECT_NE(refusal->find(c.refusedFor), std::string::npos) << c.typed << ": " << *refusal;
    }
    EXPECT_EQ(plugins::about::TrimSeasonName("\u3000 夏 考 \t"), "夏 考");
}

TEST(SeasonNames, ListIsSplitAtEveryHash) {
    const struct {
        const char* joined;
        std::vector<std::string> names;
    } cases[] = {
        {"", {}},
        {"夏令", {"夏令"}},
        {"夏令#冬令#夏考1", {"夏令", "冬令", "夏考1"}},
        {"#夏令##冬令#", {"夏令", "冬令"}},
        {"夏 令#冬令 ", {"夏 令", "冬令 "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugins::about::SplitSeasonList(c.joined), c.names) << c.joined;
    EXPECT_EQ(plugins::about::JoinSeasonList({"夏令", "冬令", "夏考1"}), "夏令#冬令#夏考1");
}

TEST(SeasonNames, FirstNameMakesTheKey) {
    testing_support::TempRunDirectory run;
    plugins::about::SeasonListSettings seasons;
    seasons.load();
    EXPECT_TRUE(seasons.names().empty());
    EXPECT_FALSE(seasons.add(" 夏令 ").has_value());
    EXPECT_EQ(run.readFile("setup/pz.ini"), Gbk("[时令选择]\r\n时令列表=夏令\r\n"));
}

TEST(CreditLine, ReadsBackExactlyAsWritten) {
    testing_support::TempRunDirectory run;
    run.writeFile("setup/pz.ini", SettingsFile(kSeasons, kCredit));
    // Blanks at the ends and outer quotes would be dropped by the reader; they are kept.
    for (const char* line : {"育才中学 校园广播", "\"实验小学\"", "'实验小学'", "  两端有空格  ",
                             "a;b#c=d", "\"", ""}) {
        EXPECT_FALSE(plugins::about::WriteCreditLine(line).has_value()) << line;
        EXPECT_EQ(plugins::about::ReadCreditLine(), line);
    }
    EXPECT_EQ(run.readFile("setup/pz.ini"), SettingsFile(kSeasons, ""));

    const struct {
        const char* line;
        const char* refusedFor;
    } refused[] = {{"育才中学🎵", "GBK"}, {"第一行\n第二行", "一行"}};
    for (const auto& c : refused) {
        const Refusal refusal = plugins::about::WriteCreditLine(c.line);
        ASSERT_TRUE(refusal.has_value()) << c.line;
        EXPECT_NE(refusal->find(c.refusedFor), std::string::npos) << *refusal;
        EXPECT_EQ(run.readFile("setup/pz.ini"), SettingsFile(kSeasons, ""));
    }
}

// What the sound page's lists offer: the stored choice is always among them, never lost unseen.
TEST(SoundLists, OfferTheDefaultFirstAndKeepTheStoredChoice) {
    using plugins::about::SoundOption;
    const auto values = [](const std::vector<SoundOption>& options) {
        std::vector<std::string> v;
        for (const SoundOption& o : options)
            v.push_back(o.value);
        return v;
    };
    const struct {
        std::vector<std::string> installed;
        const char* stored;
        std::vector<std::string> offered;
    } drivers[] = {
        {{"pulse", "alsa"}, "", {"", "pulse", "alsa"}},
        {{"pulse", "alsa"}, "pulse,alsa", {"", "pulse", "alsa"}},  // the default, written out
        {{"alsa"}, "pulse", {"", "alsa", "pulse"}},                // stored, module gone
        {{}, "oss", {"", "oss"}},
    };
    for (const auto& c : drivers)
        EXPECT_EQ(values(plugins::about::DriverOptions(c.installed, c.stored)), c.offered)
            << c.stored;

    const std::vector<platform::audio::OutputDevice> found = {
        {"default", "Default ALSA Output"}, {"hw:CARD=PCH,DEV=0", ""}, {"default", "again"}};
    const struct {
        const char* stored;
        std::vector<std::string> offered;
        const char* lastLabel;
    } devices[] = {
        {"", {"", "default", "hw:CARD=PCH,DEV=0"}, "hw:CARD=PCH,DEV=0"},
        {"hw:CARD=PCH,DEV=0", {"", "default", "hw:CARD=PCH,DEV=0"}, "hw:CARD=PCH,DEV=0"},
        {"hw:CARD=USB,DEV=0",
         {"", "default", "hw:CARD=PCH,DEV=0", "hw:CARD=USB,DEV=0"},
         "hw:CARD=USB,DEV=0（现在找不到）"},
    };
    for (const auto& c : devices) {
        const auto options = plugins::about::DeviceOptions(found, c.stored);
        EXPECT_EQ(values(options), c.offered) << c.stored;
        EXPECT_EQ(options.front().label, "默认设备");
        EXPECT_EQ(options.back().label, c.lastLabel) << c.stored;
    }
    EXPECT_EQ(plugins::about::DeviceOptions(found, "")[1].label, "Default ALSA Output（default）");
}

class AboutBox : public ::testing::Test {
protected:
    AboutBox() {
        run.linkPlugin("about");
        run.writeFile("setup/pz.ini", SettingsFile(kSeasons, kCredit));
        binding.fill();
    }

    // Calls the export; the steps run in its window, which is then closed as the operator closes
    // it. Returns when the export has returned.
    void inWindow(const std::function<void(QDialog&)>& steps) {
        modals.onNamed(QStringLiteral("AboutWindow"), [&](QWidget* m) {
            steps(*qobject_cast<QDialog*>(m));
            m->close();
        });
        binding.about();
    }

    // Does `act`, during which `count` message boxes open; each is read and answered with OK.
    // Returns their texts, and fails when a box did not come.
    std::vector<std::string> boxesOf(const std::function<void()>& act, int count = 1) {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i)
            modals.on<QMessageBox>([&texts](QMessageBox* box) {
                texts.push_back(box->text().toStdString());
                // Names and paths the operator typed are shown as typed, never as markup.
                EXPECT_EQ(box->textFormat(), Qt::PlainText) << texts.back();
                box->button(QMessageBox::Ok)->click();
            });
        act();
        EXPECT_TRUE(QTest::qWaitFor([&] { return texts.size() >= std::size_t(count); }, 10000));
        return texts;
    }

    template <typename W>
    static W* find(QDialog& w, const char* name) {
        W* widget = w.findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static void type(QDialog& w, const char* box, const std::string& text) {
        find<QLineEdit>(w, box)->setText(QString::fromStdString(text));
    }
    static void press(QDialog& w, const char* button) { find<QPushButton>(w, button)->click(); }
    static void select(QDialog& w, int row) {
        find<QListWidget>(w, "列表框_时令")->setCurrentRow(row - 1);
    }

    static std::vector<std::string> listed(QDialog& w) {
        std::vector<std::string> names;
        auto* list = find<QListWidget>(w, "列表框_时令");
        for (int i = 0; i < list->count(); ++i)
            names.push_back(list->item(i)->text().toStdString());
        return names;
    }

    std::string file() const { return run.readFile("setup/pz.ini"); }

    testing_support::TempRunDirectory run;
    chimeplan::DllBinding binding;
    // Every window and box of a test, planned in the order the test expects them.
    testing_support::ModalAnswers modals;
};

TEST_F(AboutBox, ShowsTheProgramItsVersionAndTheCreditLine) {
    inWindow([&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("关于及设置"));
        EXPECT_EQ(find<QTabWidget>(w, "选项卡1")->count(), 3);
        EXPECT_TRUE(find<QLabel>(w, "标签_程序名")->text().contains(QStringLiteral("chimeplan")));
        EXPECT_EQ(find<QLabel>(w, "标签_版本")->text(), QStringLiteral("版本 " CHIMEPLAN_VERSION));
        EXPECT_EQ(find<QLabel>(w, "标签_版权")->text().toStdString(), kCredit);
        EXPECT_EQ(find<QLineEdit>(w, "编辑框_版权")->text().toStdString(), kCredit);
        EXPECT_EQ(listed(w), (std::vector<std::string>{"夏令", "冬令", "夏考1"}));
    });
    // Looking writes nothing.
    EXPECT_EQ(file(), SettingsFile(kSeasons, kCredit));
}

TEST_F(AboutBox, EveryControlLiesInsideAndEveryTextShowsInFullOnEveryPage) {
    inWindow([&](QDialog& w) {
        auto* tabs = find<QTabWidget>(w, "选项卡1");
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            SCOPED_TRACE(tabs->tabText(page).toStdString());
            testing_support::ExpectControlsInsideWindow(&w);
            testing_support::ExpectTextsShowInFull(&w);
        }
    });
}

// 校历… opens the school calendar's window over the run directory's database; the about box
// waits until it is closed.
TEST_F(AboutBox, OpensTheSchoolCalendar) {
    const auto db = run.createScheduleDatabase();
    {
        store::SqlStatement sql;
        ASSERT_TRUE(sql.open(db.string()));
        ASSERT_TRUE(
            sql.execute("insert into 校历 (开始日期,结束日期,安排,说明) values "
                        "('2026-10-01','2026-10-07','停铃','国庆节')"));
    }
    inWindow([&](QDialog& w) {
        bool shown = false;
        modals.onNamed(QStringLiteral("CalendarWindow"), [&shown](QWidget* calendar) {
            EXPECT_EQ(calendar->windowTitle(), QStringLiteral("校历"));
            auto* entries = calendar->findChild<QTableWidget*>(QStringLiteral("表格_校历"));
            EXPECT_NE(entries, nullptr);
            if (entries && entries->rowCount() == 1)
                EXPECT_EQ(entries->item(0, 5)->text(), QStringLiteral("国庆节"));
            else
                ADD_FAILURE() << "the entry is not shown";
            shown = true;
            calendar->close();
        });
        press(w, "按钮_校历");
        EXPECT_TRUE(shown);
    });
}

// The credit line is the operator's text: markup in it is shown as typed, not obeyed.
TEST_F(AboutBox, TheCreditLineShowsAsTyped) {
    const std::string credit = "<b>育才</b>中学 &amp; 实验小学";
    run.writeFile("setup/pz.ini", SettingsFile(kSeasons, credit));
    inWindow([&](QDialog& w) {
        auto* label = find<QLabel>(w, "标签_版权");
        EXPECT_EQ(label->text().toStdString(), credit);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    });
}

TEST_F(AboutBox, EachChangeOfTheSeasonListIsWrittenAtOnce) {
    const struct {
        const char* what;
        std::function<void(QDialog&)> act;
        const char* written;
        const char* current;  // 当前时令/时令名 afterwards
    } steps[] = {
        {"add",
         [](QDialog& w) {
             type(w, "编辑框_时令名", "临时");
             press(w, "按钮_添加时令");
         },
         "夏令#冬令#夏考1#临时", "夏令"},
        {"add by Enter in the name box",
         [](QDialog& w) {
             type(w, "编辑框_时令名", "补课");
             QTest::keyClick(find<QLineEdit>(w, "编辑框_时令名"), Qt::Key_Return);
         },
         "夏令#冬令#夏考1#临时#补课", "夏令"},
        {"remove",
         [](QDialog& w) {
             select(w, 5);
             press(w, "按钮_删除时令");
         },
         "夏令#冬令#夏考1#临时", "夏令"},
        {"rename",
         [](QDialog& w) {
             select(w, 3);
             type(w, "编辑框_时令名", "夏考2");
             press(w, "按钮_时令改名");
         },
         "夏令#冬令#夏考2#临时", "夏令"},
        // The season that plays keeps playing under its new name.
        {"rename the current season",
         [](QDialog& w) {
             select(w, 1);
             type(w, "编辑框_时令名", "夏令时");
             press(w, "按钮_时令改名");
         },
         "夏令时#冬令#夏考2#临时", "夏令时"},
        {"up",
         [](QDialog& w) {
             select(w, 4);
             press(w, "按钮_上移");
         },
         "夏令时#冬令#临时#夏考2", "夏令时"},
        {"down",
         [](QDialog& w) {
             select(w, 1);
             press(w, "按钮_下移");
         },
         "冬令#夏令时#临时#夏考2", "夏令时"},
        {"remove another",
         [](QDialog& w) {
             select(w, 1);
             press(w, "按钮_删除时令");
         },
         "夏令时#临时#夏考2", "夏令时"},
        {"spaces inside",
         [](QDialog& w) {
             type(w, "编辑框_时令名", " 全体 考试 ");
             press(w, "按钮_添加时令");
         },
         "夏令时#临时#夏考2#全体 考试", "夏令时"},
    };
    inWindow([&](QDialog& w) {
        for (const auto& step : steps) {
            step.act(w);
            EXPECT_EQ(file(), SettingsFile(step.written, kCredit, step.current)) << step.what;
            EXPECT_EQ(listed(w), plugins::about::SplitSeasonList(step.written)) << step.what;
        }
        // The moved one stays chosen, ready for the next move.
        select(w, 1);
        press(w, "按钮_下移");
        press(w, "按钮_下移");
        EXPECT_EQ(listed(w)[2], "夏令时");
    });
    EXPECT_EQ(file(), SettingsFile("临时#夏考2#夏令时#全体 考试", kCredit, "夏令时"));
}

TEST_F(AboutBox, RefusedChangesSayWhyAndWriteNothing) {
    const struct {
        const char* button;
        int row;  // chosen in the list first; 0 for none
        const char* typed;
        const char* refusedFor;
    } cases[] = {
        {"按钮_添加时令", 0, "Bob's", "单引号"},
        {"按钮_添加时令", 0, "夏#冬", "#"},
        {"按钮_添加时令", 0, "   ", "不能为空"},
        {"按钮_添加时令", 0, "冬令", "已经在列表中"},
        {"按钮_添加时令", 0, "😀", "表情"},
        {"按钮_时令改名", 1, "冬令", "已经在列表中"},
        {"按钮_时令改名", 2, "冬令🌧", "表情"},
        {"按钮_删除时令", 0, "", "选中"},
        // The season that plays stays one the season dialogs offer.
        {"按钮_删除时令", 1, "", "“夏令”是当前时令，不能删除。"},
        // A name quoted in the message shows as typed.
        {"按钮_添加时令", 0, "<b>冬令</b>#", "#"},
    };
    inWindow([&](QDialog& w) {
        for (const auto& c : cases) {
            find<QListWidget>(w, "列表框_时令")->setCurrentRow(c.row - 1);
            type(w, "编辑框_时令名", c.typed);
            const auto texts = boxesOf([&] { press(w, c.button); });
            ASSERT_EQ(texts.size(), 1u) << c.typed;
            EXPECT_NE(texts[0].find(c.refusedFor), std::string::npos)
                << c.typed << ": " << texts[0];
            EXPECT_EQ(file(), SettingsFile(kSeasons, kCredit)) << c.typed;
            EXPECT_EQ(listed(w), (std::vector<std::string>{"夏令", "冬令", "夏考1"}));
        }
    });
}

// An account that may read the settings but not write them is told so and how to fix it.
TEST_F(AboutBox, AWriteRefusedForLackOfPermissionSaysSo) {
    const std::string before = file();
    const std::string settings = std::filesystem::canonical(run / "setup/pz.ini").string();
    const struct {
        const char* what;
        std::function<void(QDialog&)> act;
    } cases[] = {
        {"add a season",
         [](QDialog& w) {
             type(w, "编辑框_时令名", "临时");
             press(w, "按钮_添加时令");
         }},
        {"save the credit line",
         [](QDialog& w) {
             type(w, "编辑框_版权", "实验小学");
             press(w, "按钮_保存版权");
             type(w, "编辑框_版权", kCredit);
         }},
        {"save the sound settings",
         [](QDialog& w) {
             find<QSlider>(w, "滑块_音量")->setValue(30);
             press(w, "按钮_保存声音");
             find<QSlider>(w, "滑块_音量")->setValue(100);
         }},
    };
    inWindow([&](QDialog& w) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            plugin_testing::WritesLocked locked(run.path(), {run / "setup", run / "setup/pz.ini"});
            plugin_testing::Outsider outsider;
            const auto texts = boxesOf([&] { c.act(w); });
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].rfind("设置文件不能写入，修改没有保存。\n", 0), 0u) << texts[0];
            EXPECT_NE(texts[0].find(settings), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find("adduser"), std::string::npos) << texts[0];
        }
    });
    EXPECT_EQ(file(), before);
}

TEST_F(AboutBox, CreditLineIsWrittenAndOneGbkCannotHoldIsRefused) {
    inWindow([&](QDialog& w) {
        type(w, "编辑框_版权", "育才中学 校园广播");
        press(w, "按钮_保存版权");
        EXPECT_EQ(file(), SettingsFile(kSeasons, "育才中学 校园广播"));
        EXPECT_EQ(find<QLabel>(w, "标签_版权")->text(), QStringLiteral("育才中学 校园广播"));

        type(w, "编辑框_版权", "育才中学🎵");
        auto texts = boxesOf([&] { press(w, "按钮_保存版权"); });
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("表情"), std::string::npos) << texts[0];
        EXPECT_EQ(file(), SettingsFile(kSeasons, "育才中学 校园广播"));

        // Closing with that line in the box would lose it silently: the window stays open.
        texts = boxesOf([&] { w.close(); });
        EXPECT_EQ(texts.size(), 1u);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(file(), SettingsFile(kSeasons, "育才中学 校园广播"));

        // A changed line still in the box is written when the window closes.
        type(w, "编辑框_版权", "实验小学");
    });
    EXPECT_EQ(file(), SettingsFile(kSeasons, "实验小学"));
}

// The sound page: the stored choice shown, only what was changed written, by 保存 or on closing.
class SoundPage : public AboutBox {
protected:
    SoundPage() { run.writeFile("setup/pz.ini", SettingsFile(kSeasons, kCredit) + Gbk(kSound)); }

    // Sound settings as the file holds them, after the page's other keys.
    static std::string SoundFile(const std::string& sound) {
        return SettingsFile(kSeasons, kCredit) + Gbk(sound);
    }

    static std::string chosen(QDialog& w, const char* box) {
        return find<QComboBox>(w, box)->currentData().toString().toStdString();
    }

    // A driver the machine may not have, and a device it surely has not: kept and shown as
    // stored.
    static constexpr const char* kSound =
        "[音频输出]\r\n驱动=alsa\r\n设备=no-such-device\r\n音量=80\r\n";
};

TEST_F(SoundPage, ShowsTheStoredChoiceAndWritesOnlyWhatChanged) {
    inWindow([&](QDialog& w) {
        EXPECT_EQ(chosen(w, "组合框_驱动"), "alsa");
        EXPECT_EQ(chosen(w, "组合框_设备"), "no-such-device");
        EXPECT_EQ(find<QComboBox>(w, "组合框_设备")->itemData(0).toString(), QString());
        EXPECT_EQ(find<QComboBox>(w, "组合框_设备")->itemText(0), QStringLiteral("默认设备"));
        EXPECT_EQ(find<QSlider>(w, "滑块_音量")->value(), 80);
        EXPECT_EQ(find<QSpinBox>(w, "数值_音量")->value(), 80);
        EXPECT_EQ(find<QSpinBox>(w, "数值_淡出秒")->value(), 0);
        EXPECT_EQ(find<QSpinBox>(w, "数值_淡出秒")->suffix(), QStringLiteral(" 秒"));
        EXPECT_FALSE(find<QCheckBox>(w, "复选框_响度统一")->isChecked());

        // Another driver starts at its default device; the stored one comes back with its own.
        auto* drivers = find<QComboBox>(w, "组合框_驱动");
        drivers->setCurrentIndex(drivers->findData(QString()));
        EXPECT_EQ(chosen(w, "组合框_设备"), "");
        drivers->setCurrentIndex(drivers->findData(QStringLiteral("alsa")));
        EXPECT_EQ(chosen(w, "组合框_设备"), "no-such-device");

        // Looking and going back writes nothing.
        press(w, "按钮_保存声音");
        EXPECT_EQ(file(), SoundFile(kSound));

        find<QSpinBox>(w, "数值_音量")->setValue(55);
        EXPECT_EQ(find<QSlider>(w, "滑块_音量")->value(), 55);
        find<QSpinBox>(w, "数值_淡出秒")->setValue(3);
        find<QCheckBox>(w, "复选框_响度统一")->setChecked(true);
        press(w, "按钮_保存声音");
        EXPECT_EQ(file(), SoundFile("[音频输出]\r\n驱动=alsa\r\n设备=no-such-device\r\n音量=55\r\n"
                                    "淡出秒=3\r\n响度统一=1\r\n"));

        // A change still on the page is written when the window closes.
        drivers->setCurrentIndex(drivers->findData(QString()));
    });
    EXPECT_EQ(file(), SoundFile("[音频输出]\r\n驱动=\r\n设备=\r\n音量=55\r\n淡出秒=3\r\n"
                                "响度统一=1\r\n"));
}

// 测试 plays through the chosen output; one that cannot be opened is said so, and the button
// comes back for another try.
TEST_F(SoundPage, TestingAnOutputThatCannotPlaySaysSo) {
    inWindow([&](QDialog& w) {
        auto* test = find<QPushButton>(w, "按钮_测试声音");
        const auto texts = boxesOf([&] { test->click(); });
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind("没有声音", 0), 0u) << texts[0];
        EXPECT_TRUE(QTest::qWaitFor([&] { return test->isEnabled(); }, 10000));
    });
    EXPECT_EQ(file(), SoundFile(kSound));
}

}  // namespace
