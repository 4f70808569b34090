#pragma once
// The main window's command table: every command of its menus, tool bar and pop-up menus, the
// right each checks at the click and the handler that opens its window.

#include "app/main.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QStyle>

// Every command of the main window: its menu item's name and text, the right it checks at
// the click (empty: none) and what it does beyond that, on the window or its contract list.
struct CommandSpec {
    const char *name;
    const char *text;
    const char *right;
    void (*handler)(TfrmMain &window);
};

extern const QList<CommandSpec> Commands;

const CommandSpec *findCommand(const QString &name);

// The main menu: "-" separates, ">title" opens a submenu and "<" closes it.
extern const QList<QPair<const char *, QStringList>> MenuLayout;

// Tool buttons: name, caption, hint, the command it runs ("-" separates).
struct ToolButtonSpec {
    const char *name;
    const char *text;
    const char *hint;
    const char *command;
    QStyle::StandardPixmap icon;
};

extern const QList<ToolButtonSpec> ToolButtons;
