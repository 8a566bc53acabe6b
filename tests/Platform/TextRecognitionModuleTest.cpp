#include "Platform/TextRecognitionModule.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ctest runs each case in a process of its own, so "not loaded yet" is this case's own doing.
TEST(TextRecognitionModuleTest, LoadsTheEngineOnlyWhenFirstUsed)
{
    TextRecognitionModule module;
    EXPECT_FALSE(TextRecognitionModule::isLoaded());
    EXPECT_TRUE(module.installedLanguages().contains(QStringLiteral("eng")));
    EXPECT_TRUE(TextRecognitionModule::isLoaded());
    // The same engine again on the same thread, without starting a new one.
    EXPECT_EQ(&module.forCurrentThread(QStringLiteral("eng")), &module.forCurrentThread(QStringLiteral("eng")));
}

TEST(TextRecognitionModuleTest, AMissingOrBrokenModuleIsAnErrorEveryTime)
{
    QTemporaryDir folder;
    const QString notAModule = folder.filePath(QStringLiteral("libvx_tesseract.so"));
    QFile file(notAModule);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared library");
    file.close();

    const struct {
        QString path;
        const char* expected;
    } cases[] = {
        {folder.filePath(QStringLiteral("absent.so")), "was not found"},
        {notAModule, "could not be loaded"},
    };
    for (const auto& c : cases) {
        TextRecognitionModule module(c.path);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                module.installedLanguages();
                ADD_FAILURE() << "no error for " << c.path.toStdString();
            } catch (const TextRecognitionEngineError& error) {
                EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
            }
        }
    }
    EXPECT_FALSE(TextRecognitionModule::isLoaded());
}

}  // namespace
