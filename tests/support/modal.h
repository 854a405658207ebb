#pragma once
// Answering modal windows from a test, the way a person at the screen would: a test plans the
// answers it expects to give (press OK on a message box, choose a file, close a dialog), the
// windows open and get them in order, and the plan is checked. A planned answer that was never
// used fails the test: the window it was meant for did not come. Nothing outlives the test that
// planned it, so an unused answer cannot fire in a later test.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class ModalAnswers {
public:
    using Wanted = std::function<bool(QWidget*)>;
    using Answer = std::function<void(QWidget*)>;

    ModalAnswers() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
        Live().push_back(this);
    }

    // Every planned answer must have been used by the end of the test.
    ~ModalAnswers() {
        timer_.stop();
        std::erase(Live(), this);
        for (const Plan& plan : plans_)
            ADD_FAILURE() << "a planned answer was never used: no " << plan.what << " opened";
    }

    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // The next modal window that `wanted` accepts gets `answer`; `what` names it in a failure.
    ModalAnswers& on(std::string what, Wanted wanted, Answer answer) {
        plans_.push_back({std::move(what), std::move(wanted), std::move(answer)});
        return *this;
    }

    // The next modal window of type T gets `answer`.
    template <typename T>
    ModalAnswers& on(std::function<void(T*)> answer) {
        return on(
            T::staticMetaObject.className(), [](QWidget* w) { return qobject_cast<T*>(w); },
            [answer = std::move(answer)](QWidget* w) { answer(qobject_cast<T*>(w)); });
    }

    // The next modal window with this object name gets `answer`.
    ModalAnswers& onNamed(const QString& objectName, Answer answer) {
        return on(
            objectName.toStdString(),
            [objectName](QWidget* w) { return w->objectName() == objectName; }, std::move(answer));
    }

    // The next message box: its text is kept in messages(), then `button` is pressed.
    ModalAnswers& press(QMessageBox::StandardButton button = QMessageBox::Ok) {
        return on<QMessageBox>([this, button](QMessageBox* box) {
            messages_ << box->text();
            titles_ << box->windowTitle();
            QAbstractButton* b = box->button(button);
            EXPECT_NE(b, nullptr) << "the box \"" << box->text().toStdString()
                                  << "\" has no such button";
            if (b) b->click();
        });
    }

    // The next file dialog: `path` is typed into its name box and opened. The folder it opened in
    // is kept in folders().
    ModalAnswers& chooseFile(const QString& path) {
        return on<QFileDialog>([this, path](QFileDialog* dialog) {
            folders_ << dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(name, nullptr);
            if (name) name->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    ModalAnswers& chooseFile(const std::string& path) {
        return chooseFile(QString::fromStdString(path));
    }

    // The next file dialog is cancelled.
    ModalAnswers& cancelFile() {
        return on<QFileDialog>([this](QFileDialog* dialog) {
            folders_ << dialog->directory().absolutePath();
            dialog->reject();
        });
    }

    // Waits until every planned answer has been given and has returned; fails the test when one
    // is still waiting for its window after `ms`. Call it from the test, not from an answer of
    // the same plan (that answer is still running).
    bool waitUntilAnswered(int ms = 10000) {
        const bool done = QTest::qWaitFor([this] { return plans_.empty() && running_ == 0; }, ms);
        if (!done) {
            for (const Plan& plan : plans_)
                ADD_FAILURE() << "still waiting for " << plan.what;
            plans_.clear();
        }
        return done;
    }

    bool allAnswered() const { return plans_.empty(); }
    int answered() const { return answered_; }
    const QStringList& messages() const { return messages_; }
    const QStringList& titles() const { return titles_; }
    const QStringList& folders() const { return folders_; }

private:
    // Windows already answered, each until it hides: a box that is still closing after its answer
    // is not answered twice, and a dialog shown again later gets the next plan.
    class GivenWindows : public QObject {
    public:
        void add(QWidget* window) {
            windows_.push_back(window);
            window->installEventFilter(this);
        }
        bool contains(QWidget* window) const {
            return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
        }

    private:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Hide) {
                watched->removeEventFilter(this);
                std::erase_if(windows_,
                              [watched](const QPointer<QWidget>& w) { return !w || w == watched; });
            }
            return false;
        }
        std::deque<QPointer<QWidget>> windows_;
    };

    struct Plan {
        std::string what;
        Wanted wanted;
        Answer answer;
    };

    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // A box that is still closing after its answer is not answered twice.
        if (given_.contains(modal)) return;
        for (auto it = plans_.begin(); it != plans_.end(); ++it) {
            if (!it->wanted(modal)) continue;
            Answer answer = std::move(it->answer);
            plans_.erase(it);
            given_.add(modal);
            ++answered_;
            ++running_;
            // The answer runs from the event loop, not from this timer: an answer may open the
            // next window, whose own loop must still see this timer fire.
            QMetaObject::invokeMethod(
                &timer_,
                [this, answer = std::move(answer), window = QPointer<QWidget>(modal)] {
                    if (window) answer(window);
                    --running_;
                },
                Qt::QueuedConnection);
            return;
        }
        closeIfUnplanned(modal);
    }

    // A window nobody planned for would hold the test in its loop until the test runner's
    // timeout: after a grace for a plan made late, it fails the test and is closed.
    void closeIfUnplanned(QWidget* modal) {
        for (ModalAnswers* other : Live()) {
            if (other != this && other->knows(modal)) {
                unplanned_ = nullptr;
                return;
            }
        }
        if (unplanned_ != modal) {
            unplanned_ = modal;
            unplannedSince_.start();
            return;
        }
        if (unplannedSince_.elapsed() < kUnplannedGraceMs) return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "an unplanned " << modal->metaObject()->className() << " opened: \""
                      << (box ? box->text() : modal->windowTitle()).toStdString() << "\"";
        given_.add(modal);
        unplanned_ = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    // Whether the window is this plan's: answered, or wanted by a plan still to come.
    bool knows(QWidget* window) const {
        if (given_.contains(window)) return true;
        return std::any_of(plans_.begin(), plans_.end(),
                           [window](const Plan& plan) { return plan.wanted(window); });
    }

    // The plans of a test, which may nest one inside another's answer: a window one of them knows
    // is not unplanned for the others.
    static std::vector<ModalAnswers*>& Live() {
        static std::vector<ModalAnswers*> live;
        return live;
    }

    static constexpr int kUnplannedGraceMs = 3000;

    QTimer timer_;
    std::deque<Plan> plans_;
    QPointer<QWidget> unplanned_;
    QElapsedTimer unplannedSince_;
    GivenWindows given_;
    int answered_ = 0;
    int running_ = 0;
    QStringList messages_;
    QStringList titles_;
    QStringList folders_;
};

}  // namespace testing_support
