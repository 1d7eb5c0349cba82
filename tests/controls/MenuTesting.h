#pragma once
// Helpers for the tests of popup menus and actions: wait for the popup menu
// that a click, a key or Popup opened (it runs its own modal loop), and choose
// one of its items with the mouse, as a person does.

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>

// The popup menu on screen, or null.
inline QMenu* OpenPopupMenu()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

// Runs what once a popup menu is on screen, from inside the loop the menu
// runs; gives up (the menu never opened) after the limit, leaving seen false.
class WhenMenuOpens {
public:
    explicit WhenMenuOpens(std::function<void(QMenu*)> what, int limitMs = 5000) : FWhat(std::move(what))
    {
        FPoll.setInterval(5);
        QObject::connect(&FPoll, &QTimer::timeout, [this, limitMs] {
            if (QMenu* menu = OpenPopupMenu()) {
                FPoll.stop();
                seen = true;
                FWhat(menu);
            } else if ((FWaited += 5) > limitMs) {
                FPoll.stop();
            }
        });
        FPoll.start();
    }

    bool seen = false;

private:
    std::function<void(QMenu*)> FWhat;
    QTimer FPoll;
    int FWaited = 0;
};

// The menu's action with that text, or null.
inline QAction* MenuAction(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

inline QStringList MenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Moves the pointer onto the item and clicks it, through the menu's window.
inline void ClickMenuItem(QMenu* menu, const QString& text)
{
    QAction* action = MenuAction(menu, text);
    if (!action) {
        ADD_FAILURE() << "no item " << text.toStdString() << " in the menu";
        menu->close();
        return;
    }
    QWindow* window = menu->windowHandle();
    const QPointF local = menu->actionGeometry(action).center();
    const QPointF global = menu->mapToGlobal(local.toPoint());
    for (auto [type, button, buttons] :
         {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
          std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier,
                          QPointingDevice::primaryPointingDevice());
        QGuiApplication::sendEvent(window, &event);
    }
}

// Presses a key in the menu's window (Escape closes it, Down and Return choose).
inline void MenuKey(QMenu* menu, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QGuiApplication::sendEvent(menu->windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QGuiApplication::sendEvent(menu->windowHandle(), &release);
}
