/*
 * Gives the caller a feed reader of its own and forwards each outcome to the one presenter it
 * holds.
 */
#include "UI/Updates/NetworkUpdaterServices.h"

#include "Platform/WebDocumentReader.h"

std::unique_ptr<WebDocumentReader> NetworkUpdaterServices::makeFeedReader()
{
    return WebDocumentReader::overNetwork(WebDocumentReader::Limits {});
}

void NetworkUpdaterServices::showOutcome(const UpdateCheckOutcome& outcome)
{
    m_window.show(outcome);
}
