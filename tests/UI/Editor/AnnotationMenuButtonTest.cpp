#include "UI/Editor/AnnotationMenuButton.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// The columns of `image` that hold dark ink (text or arrow), away from the button's frame.
std::vector<bool> inkedColumns(const QImage& image)
{
    std::vector<bool> inked(size_t(image.width()), false);
    for (int x = 3; x < image.width() - 3; ++x) {
        for (int y = 3; y < image.height() - 1; ++y)
            inked[size_t(x)] = inked[size_t(x)] || qGray(image.pixel(x, y)) < 140;
    }
    return inked;
}

}  // namespace

// The drop-down arrow keeps clear of the text: a few blank columns between the text's end and the arrow.
TEST(AnnotationMenuButtonTest, TheArrowKeepsClearOfTheText)
{
    for (const QString& text : {QStringLiteral("Width: 2"), QStringLiteral("Width: 12"), QStringLiteral("Obscure")}) {
        SCOPED_TRACE(text.toStdString());
        AnnotationMenuButton button;
        button.setText(text);
        button.setMenu(new QMenu(&button));
        button.resize(button.sizeHint());
        const std::vector<bool> inked = inkedColumns(button.grab().toImage());
        // From the right: the arrow's columns, the blank gap, then the text's last column.
        int x = int(inked.size()) - 1;
        while (x >= 0 && !inked[size_t(x)])
            --x;
        while (x >= 0 && inked[size_t(x)])
            --x;
        int gap = 0;
        while (x >= 0 && !inked[size_t(x)]) {
            --x;
            ++gap;
        }
        ASSERT_GE(x, 0) << "text and arrow are found";
        EXPECT_GE(gap, 3);
    }
}
