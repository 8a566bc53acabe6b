#include "Platform/WebDocumentReader.h"

#include <gtest/gtest.h>

namespace {

TEST(WebDocumentReaderTest, OnlyHttpsOrPlainHttpOnThisComputerIsReadAndRedirectsNeverDowngrade)
{
    for (const char* allowed : {"https://example.org/feed.xml", "http://127.0.0.1:8080/feed.xml",
                                "http://127.1.2.3/feed.xml", "http://[::1]:9000/feed.xml"})
        EXPECT_TRUE(WebDocumentReader::permits(QUrl(allowed))) << allowed;
    for (const char* refused : {"http://example.org/feed.xml", "http://localhost/feed.xml", "http://127.0.0.256/",
                                "http://128.0.0.1/", "http://[::2]/", "ftp://127.0.0.1/feed.xml", "file:///etc/passwd",
                                "https:///feed.xml", "feed.xml", ""})
        EXPECT_FALSE(WebDocumentReader::permits(QUrl(refused))) << refused;

    const QUrl secure("https://example.org/feed.xml");
    const QUrl local("http://127.0.0.1:8080/feed.xml");
    EXPECT_TRUE(WebDocumentReader::permitsRedirect(secure, QUrl("https://cdn.example.org/feed.xml")));
    EXPECT_TRUE(WebDocumentReader::permitsRedirect(local, QUrl("http://127.0.0.1:8080/moved.xml")));
    EXPECT_TRUE(WebDocumentReader::permitsRedirect(local, secure));
    EXPECT_FALSE(WebDocumentReader::permitsRedirect(secure, local)) << "never from https to http";
    EXPECT_FALSE(WebDocumentReader::permitsRedirect(local, QUrl("http://example.org/feed.xml")));

    EXPECT_EQ(WebDocumentReader::loggable(QUrl("https://user:secret@example.org:8443/a/feed.xml?token=abc#x")),
              "https://example.org:8443");
}

}  // namespace
