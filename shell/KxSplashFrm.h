#pragma once

// The start-up screen: a frameless 528 x 579 window in a red frame of 8 pixels, with a picture and two
// status lines below it (qvrSL1, Tag 1: start-up progress; qvrSL2, Tag 2: loading of the start-up data file)
// whose bar panels are hidden. It takes the status-text message like a host does: the status line whose Tag
// is the message's WParam shows the message's text.
//
// TqvrSplashFrm is the frame without a picture; TKxSplashFrm is the program's, with its own picture.

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <vector>

class QEvent;
class QLabel;

namespace kx {

class KxMsgEvent;
class TqvrStatusLine;

class TqvrSplashFrm : public QWidget {
    Q_OBJECT

public:
    static constexpr int DesignClientWidth = 528;
    static constexpr int DesignClientHeight = 579;
    static constexpr int FrameWidth = 8;
    static constexpr int StatusLineHeight = 26;

    // A top-level window without a parent, centred on the screen.
    TqvrSplashFrm();

    // Shows the window and lets pending events run once, so that the first status text is painted before
    // start-up goes on.
    void ShowSplash();

    // The picture, scaled to the image area with its proportions kept.
    void SetPicture(const QPixmap& Picture);

    QWidget* const Panel1;
    QLabel* const Image1;
    TqvrStatusLine* const qvrSL1;
    TqvrStatusLine* const qvrSL2;

    // The form's own status lines in creation order; nullptr when none has that Tag.
    TqvrStatusLine* StatusLineByTag(int32_t Tag) const;

protected:
    bool event(QEvent* Event) override;
    // Handles one program message; answers False for numbers it does not handle, which are then ignored.
    virtual bool HandleKxMsg(KxMsgEvent& Msg);

private:
    std::vector<TqvrStatusLine*> FStatusLines;
};

// The program's start-up screen: the frame with the program's picture.
class TKxSplashFrm : public TqvrSplashFrm {
    Q_OBJECT

public:
    TKxSplashFrm();
};

// The start-up screen while it exists (it clears itself when the window is deleted); nullptr when none is
// shown.
TKxSplashFrm* KxSplashFrm();
void SetKxSplashFrm(TKxSplashFrm* Splash);

}  // namespace kx
