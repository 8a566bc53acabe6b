#pragma once

#include "App/UpdaterServices.h"
#include "UI/Updates/UpdateWindowPresenter.h"

// The application's updater services: the feed is read over the network with the reader's default limits, and
// outcomes show in the update window.
class NetworkUpdaterServices final : public UpdaterServices
{
public:
    std::unique_ptr<WebDocumentReader> makeFeedReader() override;
    void showOutcome(const UpdateCheckOutcome& outcome) override;

private:
    UpdateWindowPresenter m_window;
};
