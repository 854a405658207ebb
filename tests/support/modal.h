#pragma once
// Answering modal boxes from a test: a timer that waits for the active modal widget and hands it
// to the test's answer, the way a person would close it.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testing_support {

// Once a modal widget that `wanted` accepts is active, calls answer(widget) with it (polling the
// event loop every 10 ms, at most `attempts` times). Waiting for the wanted one means a box that
// is still closing is not answered twice.
inline void AnswerModalWhere(std::function<bool(QWidget*)> wanted,
                             std::function<void(QWidget*)> answer, int attempts = 500) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(
        timer, &QTimer::timeout,
        [timer, wanted = std::move(wanted), answer = std::move(answer), attempts]() mutable {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && wanted(modal)) {
                timer->stop();
                timer->deleteLater();
                answer(modal);
            } else if (--attempts <= 0) {
                timer->stop();
                timer->deleteLater();
            }
        });
    timer->start();
}

// Answers the next modal widget, whatever it is.
inline void AnswerNextModal(std::function<void(QWidget*)> answer, int attempts = 500) {
    AnswerModalWhere([](QWidget*) { return true; }, std::move(answer), attempts);
}

}  // namespace testing_support
