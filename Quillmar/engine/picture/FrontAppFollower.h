#pragma once

#include "QMCore/model/FrontAppWatch.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/picture/PicturePresenter.h"

namespace qm {

/// Has the picture step aside while the user is in another application, and come along to the editor's desktop.
class FrontAppFollower {
public:
    using EditorProcess = std::function<std::optional<host::ProcessID>()>;

    FrontAppFollower(const EngineContext& context, const PicturePresenter::Parts& parts, PicturePresenter& picture,
                     EditorProcess editorProcess);

    void start(EditorKind editor);
    void reset();
    /// Both matter only while following.
    void frontChanged(const host::RunningApplication& application);
    void desktopChanged();

private:
    FrontAppWatch::Front frontKind(const host::RunningApplication& application, EditorKind editor) const;
    void tellPicture() { picture.setFront({.choice = frontChoice, .away = frontWatch.away()}); }
    void frontApplied(EditorKind editor);
    std::string appliedLine(EditorKind editor) const;
    std::string_view remark() const;
    void followEditorDesktop(const std::string& why);

    const EngineContext& context;
    PictureWindow& window;
    const PictureContent& content;
    const PictureModes& modes;
    PicturePresenter& picture;
    EditorProcess editorProcess;

    FrontAppWatch frontWatch;
    host::Timer frontHold;
    std::optional<std::string> frontName;
    /// The setting as it was at the last switch of application.
    AnotherAppInFront frontChoice = AnotherAppInFront::proToolsVideoBack;
    Lifetime lifetime;
};

} // namespace qm
