#pragma once

#include <QString>

// The modal questions and warnings a link's command puts to the user.
class URLCommandPrompts
{
public:
    virtual ~URLCommandPrompts() = default;

    // Modal; returns when dismissed.
    virtual void warn(const QString& title, const QString& message) = 0;
    // Modal; true when the user pressed the confirm button.
    virtual bool presentConfirmation(const QString& title, const QString& message, const QString& confirmTitle) = 0;
};
