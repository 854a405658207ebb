// The season list, and the two season plug-ins' windows: the buttons built for the seasons, the
// selection of the current season with its announcement, the target season of seasoncross.

#include "plugins/seasondialog/season_list.h"
#include "store/settings.h"
#include "tests/plugins/outsider.h"
#include "tests/plugins/season_testing.h"
#include "tests/support/window_checks.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdio>
#include <filesystem>

namespace {

using season_testing::Box;
using season_testing::EditorStandIn;
using season_testing::Gbk;
using season_testing::kChangedBox;
using season_testing::SeasonButton;
using season_testing::SeasonButtons;
using Heard = EditorStandIn::Heard;

TEST(SeasonList, SplitsAtEveryHash) {
    const struct {
        const char* value;
        std::vector<std::string> seasons;
    } cases[] = {
        {"夏令#冬令#夏考1#临时", {"夏令", "冬令", "夏考1", "临时"}},
        {"a##b", {"a", "", "b"}},
        {"a#", {"a"}},
        {"", {}},
        {"#", {""}},
        {"##", {"", ""}},
        {"#a", {"", "a"}},
        {"夏令", {"夏令"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugins::seasondialog::SplitSeasonList(c.value), c.seasons)
            << '"' << c.value << '"';
}

class SeasonWindows : public season_testing::SeasonPlugins {};

TEST_F(SeasonWindows, BuildOneButtonPerSeasonInBothGroups) {
    const struct {
        const char* list;
        const char* current;
        std::vector<std::string> captions;
        int currentIndex;  // the checked selection button and the greyed target, -1 for none
    } cases[] = {
        {"夏令#冬令#夏考1#临时", "冬令", {"夏令", "冬令", "夏考1", "临时"}, 1},
        // Only the exact name is current.
        {"b#B#Ｂ#B #BB", "B", {"b", "B", "Ｂ", "B ", "BB"}, 1},
        {"A##B", "Z", {"A", "", "B"}, -1},
        // Shown as "A&B", not as a shortcut mark on B; compared as the name itself.
        {"A&B#C", "A&B", {"A&&B", "C"}, 0},
        {"", "A", {}, -1},
        // The eleventh lies partly below the group box's bottom edge, cut off.
        {"1#2#3#4#5#6#7#8#9#10#11",
         "11",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
         10},
    };
    const struct {
        const char* name;
        bool cross;
        const char* hiddenGroup;  // lies beyond the window's width
    } plugins[] = {
        {"seasonpick", false, "分组框2"},
        {"seasoncross", true, "分组框1"},
    };

    for (const auto& plugin : plugins) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(plugin.name) + " with \"" + c.list + "\"");
            writeSettings(c.list, c.current);
            bool seen = false;
            const auto look = [&](QWidget* window) {
                seen = true;
                EXPECT_EQ(window->minimumSize(), window->maximumSize());
                auto* hidden = window->findChild<QGroupBox*>(plugin.hiddenGroup);
                ASSERT_NE(hidden, nullptr);
                EXPECT_GE(hidden->x(), window->width());
                EXPECT_TRUE(window->findChild<QLabel*>("标签7")->isHidden());

                const struct {
                    const char* group;
                    const char* templateName;
                } groups[] = {{"分组框1", "单选框1"}, {"分组框2", "单选框2"}};
                for (const auto& g : groups) {
                    SCOPED_TRACE(g.group);
                    auto* box = window->findChild<QGroupBox*>(g.group);
                    const auto buttons = SeasonButtons(window, g.group);
                    ASSERT_EQ(buttons.size(), c.captions.size());
                    const auto* templ = box->findChild<QRadioButton*>(g.templateName);
                    EXPECT_EQ(templ->isHidden(), !buttons.empty());
                    EXPECT_EQ(templ->text(), QString());
                    for (std::size_t k = 0; k < buttons.size(); ++k) {
                        const QRadioButton* b = buttons[k];
                        const bool current = static_cast<int>(k) == c.currentIndex;
                        EXPECT_EQ(b->text().toStdString(), c.captions[k]);
                        // One under the other, the k-th k button heights below the top.
                        EXPECT_EQ(b->geometry(),
                                  QRect(templ->x(), templ->height() * static_cast<int>(k + 1),
                                        templ->width(), templ->height()));
                        EXPECT_FALSE(b->isHidden());
                        if (g.group == std::string("分组框1")) {
                            EXPECT_EQ(b->isChecked(), current) << k;
                            EXPECT_TRUE(b->isEnabled()) << k;
                        } else {
                            EXPECT_FALSE(b->isChecked()) << k;
                            EXPECT_EQ(b->isEnabled(), !current) << k;
                        }
                    }
                    if (buttons.size() == 11) {
                        EXPECT_GT(buttons.back()->geometry().bottom(), box->height());
                    }
                }
            };
            plugin.cross ? cross(look) : pick(look);
            EXPECT_TRUE(seen);
        }
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SeasonWindows, SelectingASeasonStoresReportsAnnouncesAndCloses) {
    enum class Editor { Open, WithoutDirectEdit, None };
    const struct {
        const char* list;
        const char* current;
        const char* click;  // caption of the selection button; null: the template
        Editor editor;
        std::string chosen;
    } cases[] = {
        {"夏令#冬令#夏考1#临时", "冬令", "夏考1", Editor::Open, "夏考1"},
        {"夏令#冬令#夏考1#临时", "冬令", "冬令", Editor::Open, "冬令"},  // the current one again
        {"", "夏令", nullptr, Editor::Open, ""},                         // no seasons: the template
        // Nobody to tell: the choice is stored and returned all the same.
        {"A#B", "A", "B", Editor::None, "B"},
        {"A#B", "A", "B", Editor::WithoutDirectEdit, "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " click " + (c.click ? c.click : "template"));
        writeSettings(c.list, c.current);
        boxes.clear();
        std::optional<EditorStandIn> editor;
        if (c.editor != Editor::None) editor.emplace(c.editor == Editor::Open);

        const std::string returned = pick(
            [&](QWidget* window) {
                QRadioButton* button = c.click ? SeasonButton(window, "分组框1", c.click)
                                               : window->findChild<QRadioButton*>("单选框1");
                ASSERT_NE(button, nullptr);
                button->click();
            },
            1);

        EXPECT_EQ(returned, c.chosen);
        EXPECT_NE(settingsFile().find(Gbk("[当前时令]\r\n时令名=" + c.chosen + "\r\n")),
                  std::string::npos)
            << settingsFile();
        EXPECT_EQ(store::ReadSetting(store::keys::kActiveSeason), c.chosen);
        EXPECT_EQ(boxes, std::vector<Box>{kChangedBox});
        if (editor) {
            EXPECT_EQ(editor->nested->text(), QStringLiteral("旧"));
        }
        if (c.editor == Editor::Open) {
            // Set while the plug-in's window was still open: before the call returned.
            EXPECT_EQ(editor->heard, (std::vector<Heard>{{c.chosen, "SeasonPickWindow"}}));
            EXPECT_EQ(editor->second->text(), QStringLiteral("旧"));
        }
    }
}

// A choice the settings file does not take is no choice: the operator is told why, the stored
// season stays current and is returned, and the editor hears nothing.
TEST_F(SeasonWindows, ASelectionTheSettingsFileRefusesChangesNothing) {
    enum class Fault { Permission, NotAFile };
    const struct {
        const char* what;
        Fault fault;
        bool cross;
    } cases[] = {
        {"seasonpick, no permission", Fault::Permission, false},
        {"seasoncross, no permission", Fault::Permission, true},
        {"seasonpick, pz.ini is a folder", Fault::NotAFile, false},
    };
    const std::filesystem::path settings = run / "setup/pz.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings("A#B", "A");
        const std::string before = settingsFile();
        boxes.clear();
        EditorStandIn editor;

        const auto chooseB = [&](QWidget* window) {
            QRadioButton* b = SeasonButton(window, "分组框1", "B");
            ASSERT_NE(b, nullptr);
            if (c.fault == Fault::Permission) {
                plugin_testing::WritesLocked locked(run.path(), {run / "setup", settings});
                plugin_testing::Outsider outsider;
                b->click();
            } else {
                std::filesystem::remove(settings);
                std::filesystem::create_directory(settings);
                b->click();
                std::filesystem::remove(settings);
                writeSettings("A#B", "A");
            }
        };
        const std::string returned = c.cross ? cross(chooseB, 1) : pick(chooseB, 1);

        // seasoncross returns its target, whatever the selection did.
        if (!c.cross) {
            EXPECT_EQ(returned, "A");
        }
        EXPECT_EQ(settingsFile(), before);
        EXPECT_TRUE(editor.heard.empty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "修改提示");
        const std::string& text = boxes[0].text;
        EXPECT_EQ(text.rfind("设置文件不能写入，时令没有修改。\n", 0), 0u) << text;
        EXPECT_NE(text.find(std::filesystem::canonical(run.path()).string() + "/setup/pz.ini"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("adduser") != std::string::npos, c.fault == Fault::Permission) << text;
    }
}

// Each window's group box that lies beyond its width (out of the operator's sight) on purpose
// is left out; everything else lies inside and shows its text in full.
TEST_F(SeasonWindows, EveryControlLiesInsideAndEveryTextShowsInFull) {
    writeSettings("夏令#冬令#夏考1#临时", "夏令");
    const auto look = [](const QString& hiddenGroup) {
        return [hiddenGroup](QWidget* window) {
            testing_support::ExpectControlsInsideWindow(window, {hiddenGroup});
            testing_support::ExpectTextsShowInFull(window);
        };
    };
    pick(look(QStringLiteral("分组框2")));
    cross(look(QStringLiteral("分组框1")));
}

TEST_F(SeasonWindows, SeasonPickClosedWithoutAChoiceReturnsTheStoredSeason) {
    writeSettings("夏令#冬令", "冬令");
    const std::string before = settingsFile();
    EditorStandIn editor;

    EXPECT_EQ(pick({}, 0, "夏令"), "冬令");
    EXPECT_EQ(settingsFile(), before);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(editor.heard.empty());
}

TEST_F(SeasonWindows, SeasonCrossReturnsTheTargetItKeepsAcrossCalls) {
    writeSettings("A#B#C", "A");
    const std::string before = settingsFile();
    EditorStandIn editor;

    // Choosing a target closes the window and returns it; nothing is stored or announced.
    EXPECT_EQ(cross([](QWidget* window) { SeasonButton(window, "分组框2", "B")->click(); }, 1),
              "B");
    EXPECT_EQ(boxes, (std::vector<Box>{{"修改提示", "目标时令选择完成！"}}));
    EXPECT_EQ(settingsFile(), before);
    EXPECT_TRUE(editor.heard.empty());

    // Closed without a choice, whatever the caller passes.
    boxes.clear();
    EXPECT_EQ(cross({}, 0, "C"), "B");
    EXPECT_TRUE(boxes.empty());

    // Selecting the current season in the hidden group stores and announces it, and the call
    // still returns the target.
    EXPECT_EQ(cross([](QWidget* window) { SeasonButton(window, "分组框1", "C")->click(); }, 1),
              "B");
    EXPECT_EQ(boxes, std::vector<Box>{kChangedBox});
    EXPECT_EQ(store::ReadSetting(store::keys::kActiveSeason), "C");
    EXPECT_EQ(editor.heard, (std::vector<Heard>{{"C", "SeasonCrossWindow"}}));

    // The new current season is greyed among the targets next time.
    cross([](QWidget* window) {
        EXPECT_FALSE(SeasonButton(window, "分组框2", "C")->isEnabled());
        EXPECT_TRUE(SeasonButton(window, "分组框2", "A")->isEnabled());
    });
}

using SeasonCrossDeathTest = season_testing::SeasonPlugins;

// What a freshly loaded library holds can only be seen in a process of its own.
TEST_F(SeasonCrossDeathTest, FirstCallAfterLoadingReturnsTheEmptyText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writeSettings("A#B", "A");
    EXPECT_EXIT(
        {
            const std::string first = cross();
            const std::string chosen =
                cross([](QWidget* window) { SeasonButton(window, "分组框2", "B")->click(); }, 1);
            const std::string kept = cross();
            std::fprintf(stderr, "returned [%s] [%s] [%s]\n", first.c_str(), chosen.c_str(),
                         kept.c_str());
            std::error_code ec;
            std::filesystem::remove_all(run.path(), ec);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "returned \\[\\] \\[B\\] \\[B\\]");
}

}  // namespace
