/*
 * Answers each request to record with a log line and the one notice it holds, and starts nothing.
 */
#include "UI/UnavailableRecordingFlow.h"

#include "Platform/LogCategories.h"
#include "UI/UnavailableFeatureNotice.h"

UnavailableRecordingFlow::UnavailableRecordingFlow()
    : m_notice(UnavailableFeatureNotice::screenRecording())
{
}

UnavailableRecordingFlow::~UnavailableRecordingFlow() = default;

void UnavailableRecordingFlow::startRecording()
{
    qCInfo(lcApp) << "Screen recording was asked for; it is not part of this version";
    m_notice->show();
}
