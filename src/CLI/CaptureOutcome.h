#pragma once

#include <QString>

#include <variant>

// How an asynchronous capture-and-write step of the command line ended: the pixel size of the image written,
// or the message of what failed.
struct CaptureOutcome
{
    struct Success
    {
        qint64 width = 0;
        qint64 height = 0;
    };
    struct Failure
    {
        QString message;
    };

    static CaptureOutcome success(qint64 width, qint64 height) { return {Success{width, height}}; }
    static CaptureOutcome failure(const QString& message) { return {Failure{message}}; }

    std::variant<Success, Failure> value;
};
