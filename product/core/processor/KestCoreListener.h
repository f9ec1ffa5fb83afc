#pragma once

class KestCore;

/** Told by the product core, on the message thread, last registered first, about the A/B side and the sticky
    notes. */
class KestCoreListener
{
public:
    virtual ~KestCoreListener() = default;
    virtual void abStateChanged (KestCore&) {}
    virtual void scribbleAdded (KestCore&, int /*scribbleId*/) {}
    virtual void scribbleRemoved (KestCore&, int /*scribbleId*/) {}
    virtual void scribbleTextChanged (KestCore&, int /*scribbleId*/) {}
    virtual void scribbleHeightChanged (KestCore&, int /*scribbleId*/) {}
    virtual void scribblePositionChanged (KestCore&, int /*scribbleId*/) {}
};
