#pragma once

// Hands a link to the running application over the session bus (org.freedesktop.Application.Open on the
// application's name) from the launcher itself, which links no Qt: a browser's or a script's link reaches the
// running instance in a few milliseconds instead of after loading the program's libraries. Only a bus at a Unix
// socket address is spoken to; anything unexpected gives `unavailable`, and the launcher then goes the long way
// (the application library hands the link over, or becomes the instance and carries it out).
namespace SessionBusLinkForwarder {

enum class Outcome {
    delivered,    // the running instance took the link
    noInstance,   // no process owns the application's name
    busy,         // the link reached the running instance, which has not answered yet: it takes it once free
    ended,        // the running instance ended before it took the link: nobody carries it out
    unavailable,  // no usable session bus, or the call could not be made
};

// How long a running instance has to answer a link before the launch says it is busy. It is never replaced
// meanwhile: a person's unsaved work may be in it.
constexpr int answerTimeoutMs = 30000;

// What a launch with a link says, and its exit status (EX_TEMPFAIL), when the running instance is busy.
constexpr char busyInstanceMessage[] =
    "the running Vellumix is busy and has not answered yet; it carries out the link once it is free";
constexpr int busyInstanceStatus = 75;
// What a launch with a link says, and its exit status (EX_UNAVAILABLE), when the instance ended before taking it.
constexpr char endedInstanceMessage[] =
    "the running Vellumix ended before it took the link; the link was not carried out";
constexpr int endedInstanceStatus = 69;

// Whether `argument` is a link of the application's own scheme ("vellumix:", in any letter case).
bool isOwnLink(const char* argument);
// `connectTimeoutMs` bounds reaching the bus, `answerWithinMs` the instance's answer.
Outcome forward(const char* link, int connectTimeoutMs = 2000, int answerWithinMs = answerTimeoutMs);

}  // namespace SessionBusLinkForwarder
