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
    unavailable,  // no usable session bus, or the call failed
};

// Whether `argument` is a link of the application's own scheme ("vellumix:", in any letter case).
bool isOwnLink(const char* argument);
Outcome forward(const char* link, int timeoutMs = 2000);

}  // namespace SessionBusLinkForwarder
