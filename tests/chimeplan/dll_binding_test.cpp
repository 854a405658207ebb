// The plug-in binding, with the real countdown library linked into a temporary run directory.

#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/fatal_error_box.h"
#include "tests/support/modal.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QMessageBox>

#include <stdexcept>

namespace {

using chimeplan::DllBinding;
using chimeplan::DllEntry;

// The fatal handler installed in SetUp throws this, so a binding failure unwinds to the test
// instead of ending the process; what() carries the library and the export joined by one space,
// which the tests compare whole.
struct BindingFailed : std::runtime_error {
    BindingFailed(const std::string& library, const std::string& exportName)
        : std::runtime_error(library + " " + exportName) {}
};

class Binding : public ::testing::Test {
protected:
    // fill() runs first, so every entry's library and export name are set before any call binds,
    // and every test sees the throwing handler rather than the default fatal box.
    void SetUp() override {
        binding.fill();
        binding.setFatalHandler([](const std::string& library, const std::string& exportName) {
            throw BindingFailed(library, exportName);
        });
    }

    // Each test gets a fresh run directory, so a plug-in linked by one test is never visible to
    // another.
    testing_support::TempRunDirectory run;
    DllBinding binding;
};

TEST_F(Binding, FillWritesTheTableAndLoadsNothing) {
    const struct {
        DllEntry entry;
        const char* library;
        const char* exportName;
    } table[] = {
        {DllEntry::Tickdown, "setup\\tickdown.dll", "dll_tickdown"},
        {DllEntry::Wetday, "setup\\wetday.dll", "wetday"},
        {DllEntry::About, "setup\\about.dll", "关于"},
        {DllEntry::SeasonCross, "setup\\seasoncross.dll", "子程序_seasoncross"},
        {DllEntry::SeasonPick, "setup\\seasonpick.dll", "子程序_seasonpick"},
        {DllEntry::CursorPos, "user32", "GetCursorPos"},
    };
    // Every row must hold its names and still a null address, because fill() only records what to
    // look for.
    for (const auto& row : table) {
        EXPECT_EQ(binding.entry(row.entry).libraryPath, row.library);
        EXPECT_EQ(binding.entry(row.entry).exportName, row.exportName);
        EXPECT_EQ(binding.entry(row.entry).address, nullptr);
    }
    // Zero attempts show that filling the table opened no library at all.
    EXPECT_EQ(binding.loadAttempts(), 0);
}

// The first tickdown call loads and resolves the export. 3661 seconds is 1 h 1 min 1 s, hence the
// expected text.
TEST_F(Binding, BindsAtTheFirstCallAndNeverLoadsAgain) {
    run.linkPlugin("tickdown");
    EXPECT_EQ(binding.tickdown(3661, 0), "1小时1分钟1秒");
    const void* address = binding.entry(DllEntry::Tickdown).address;
    const int attempts = binding.loadAttempts();
    EXPECT_NE(address, nullptr);

    // The second call must reuse the stored address and add no load attempt, so the entry binds
    // once and stays bound.
    EXPECT_EQ(binding.tickdown(0, 1), "-1天23小时59分钟59秒");
    EXPECT_EQ(binding.entry(DllEntry::Tickdown).address, address);
    EXPECT_EQ(binding.loadAttempts(), attempts);
}

// The cursor entry resolves without any plug-in linked into the run directory, and the call must
// overwrite the -1 start value.
TEST_F(Binding, FindsTheCursorPositionBuiltIn) {
    platform::Point32 point{-1, -1};
    binding.getCursorPos(&point);
    EXPECT_NE(binding.entry(DllEntry::CursorPos).address, nullptr);
    EXPECT_GE(point.x, 0);
}

TEST_F(Binding, MissingLibraryOrExportIsFatalAndNamesBoth) {
    // No tickdown in this run directory: the fatal handler gets the file looked for, below the
    // run directory, and the export.
    try {
        binding.tickdown(1, 0);
        FAIL() << "bound a library that is not there";
    } catch (const BindingFailed& e) {
        // The table's Windows-style entry is looked up as the .so file below the run directory,
        // and that full path is what the handler receives.
        EXPECT_EQ(e.what(), (run / "setup/tickdown.so").string() + " dll_tickdown");
    }
    // A failed lookup stores no address.
    EXPECT_EQ(binding.entry(DllEntry::Tickdown).address, nullptr);

    // A library that exists but lacks the export: the real countdown library under another name.
    std::filesystem::create_symlink(testing_support::BuiltRunDirectory() / "setup" / "tickdown.so",
                                    run / "setup" / "wetday.so");
    // The symlinked file loads, but it has no wetday export, so the failure comes from the export
    // lookup rather than from opening the library.
    try {
        binding.wetday();
        FAIL() << "bound an export that is not there";
    } catch (const BindingFailed& e) {
        EXPECT_EQ(e.what(), (run / "setup/wetday.so").string() + " wetday");
    }
}

using BindingDeathTest = Binding;

TEST_F(BindingDeathTest, FatalBoxEndsTheProcessWithMinusOne) {
    // The threadsafe style re-executes the test binary for the child instead of only forking, so
    // the child starts without the parent's running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit status is taken modulo 256, so the process ending with -1 shows up as 255; any
    // other code fails the test.
    EXPECT_EXIT(
        {
            DllBinding real;
            real.fill();
            real.setFatalHandler(&chimeplan::ShowFatalBindingError);
            // The box names the file really looked for and the export, nothing in the
            // programs' Windows notation.
            const QString file = QString::fromStdString((run / "setup/tickdown.so").string());
            testing_support::ModalAnswers answers;
            answers.on<QMessageBox>([file](QMessageBox* message) {
                // A box with the wrong text or icon makes the child exit with 3, so the
                // expectation of 255 fails rather than passing silently.
                if (!message->text().contains(file) ||
                    !message->text().contains(QStringLiteral("dll_tickdown")) ||
                    message->text().contains(QStringLiteral(".dll")) ||
                    message->icon() != QMessageBox::Critical)
                    std::_Exit(3);
                // Pressing Ok lets ShowFatalBindingError return and end the process.
                message->button(QMessageBox::Ok)->click();
            });
            real.tickdown(1, 0);
        },
        ::testing::ExitedWithCode(255), "");
}

}  // namespace
