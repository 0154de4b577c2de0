#include "IndexLayout.h"

#include <cmath>

namespace lexindex {

using forms::Control;

WindowRect outerRect(const forms::FormWindow &w)
{
    return WindowRect{float(w.leftTw()), float(w.topTw()), float(w.widthTw()), float(w.heightTw())};
}

static int toTwips(float v) { return int(std::lround(v)); }

void runIndexLayout(forms::FormWindow &w, WindowRect self, WindowRect startup)
{
    Control *image1 = w.control(QStringLiteral("Image1"));
    Control *image2 = w.control(QStringLiteral("Image2"));
    Control *list = w.control(QStringLiteral("List1"));
    Control *frame = w.control(QStringLiteral("Frame1"));
    if (!image1 || !image2 || !list || !frame)
        return;
    const float c50 = 50.0f, c500 = 500.0f, c800 = 800.0f;
    // 1, 2, 3: the pictures, from this window's own place and size
    image1->setLeftTw(toTwips(self.width + self.left - float(image1->widthTw()) - c50));
    image1->setTopTw(toTwips(self.height + self.top - float(image1->heightTw()) - c500));
    image2->setLeftTw(toTwips(self.width + self.left - float(image2->widthTw()) - c50));
    // 4, 5: the list, from the start-up window's size
    list->setHeightTw(toTwips(std::max(0.0f, startup.height - float(list->topTw()) - float(frame->heightTw()) - c800)));
    list->setWidthTw(toTwips(std::max(0.0f, startup.width - float(image2->widthTw()) - c800)));
    // 6 to 9: the frame and its buttons as wide as the list
    frame->setWidthTw(list->widthTw());
    for (const char *name : {"Command1", "Command2", "Command3"})
        if (Control *b = w.control(QString::fromLatin1(name)))
            b->setWidthTw(list->widthTw());
    // 10: the frame just below the list as it really is (whole lines only)
    frame->setTopTw(toTwips(float(list->heightTw()) + float(list->topTw()) + c50));
}

}  // namespace lexindex
