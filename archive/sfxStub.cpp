#include "archive/arkivo.h"

namespace archive {

void TAKBaseArchiver::CopySfxStub() {
    if (SFXStub.empty())
        return;
    TTntFileStream stub(SFXStub, fmOpenRead | fmShareDenyNone);
    stream_->SetSize(0);
    stream_->SetPosition(0);
    stream_->CopyFrom(stub, 0);
    dirManager_->StubSize = stream_->Size();
}

} // namespace archive
