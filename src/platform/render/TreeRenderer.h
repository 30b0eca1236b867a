// Renders a display tree through cairo: the stage into the back buffer each frame, or one
// object into a BitmapData. Keeps the caches that make a frame cheap: pictures pre-scaled by
// whole numbers, and snapshots of vector art, text and filtered objects, each kept until the
// object's look stamp (renderVersion) or its scale and rotation change.
#pragma once

#include "platform/display/RenderHooks.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/render/BitmapBlit.h"
#include "platform/render/Surface.h"
#include "platform/render/TextEngine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {
class BitmapData;
class Bitmap;
class DisplayObject;
class Graphics;
class Stage;
class TextField;
} // namespace platform

namespace platform::render {

class BackBuffer;
class BandPool;
class FrameWrites;

class TreeRenderer {
public:
    struct Stats {
        long snapshotsBuilt = 0; // vector, text and filter snapshots drawn afresh
        long snapshotsReused = 0;
        long scaledBuilt = 0; // pre-scaled or recoloured pictures made
        long scaledReused = 0;
        size_t cachedBytes = 0;
        long looksHidden = 0;       // left undrawn: wholly under opaque art drawn after them
        long stageColourPixels = 0; // where the stage colour was painted
        long partlyLaid = 0;        // looks laid only beside the opaque art over part of them
        long bandRuns = 0;          // times recorded frame writes were laid by the bands
        long bandWrites = 0;        // writes so laid
        long rowLooks = 0;          // snapshots built as their rows alone (setLeanLooks)
        long blockPictures = 0;     // scaled pictures laid from themselves (setLeanLooks)
    };

    TreeRenderer();
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // Resizes the buffer to the stage, fills it with the stage colour and draws the tree.
    void renderStage(const Stage& stage, BackBuffer& buffer);
    // The source in its own coordinates through `matrix`; its own transform, colour, alpha and
    // visibility take no part, its filters do. Nothing is cached: the result is exact.
    void drawToBitmap(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                      const ColorTransform* colorTransform, bool smoothing);

    TextLayout layoutText(const TextField& field);

    // How many threads lay a stage frame's writes, the caller's included (at least 1: the
    // walk's own thread alone, writing as it goes). Defaults to BandPool::defaultBands(MAX_BANDS).
    void setBands(int bands);
    int bands() const;
    static constexpr int MAX_BANDS = 8;
    // The bands a stage frame uses grow with its size: one for every PIXELS_A_BAND pixels, at
    // most bands(). A frame of fewer pixels than twice that is drawn by the walk's own thread
    // alone: below it, waking the workers and recording the writes cost more than they save.
    // 0 gives every frame all the bands, as when SALTVANE_RENDER_BANDS names them.
    void setPixelsABand(long pixels);
    static constexpr long PIXELS_A_BAND = 500 * 1000;
    // The threads that lay a stage frame of that size.
    int bandsFor(int width, int height) const;

    // On (the default), a large look whose every row is one value (a screen-wide fade or dimmer)
    // keeps only its rows, and a picture at a whole-number scale that is faded, small and
    // translucent, or a single pixel, is laid from the picture itself: neither makes a picture
    // the size of what it shows. Off, they go through whole snapshots and scaled copies, the
    // same pixels: frames are compared that way.
    void setLeanLooks(bool on) { leanLooks = on; }

    const Stats& stats() const { return counters; }
    void resetStats() { counters = {}; }
    void clearCaches();

private:
    struct Pass;
    struct Snapshot;
    struct PictureKey {
        const BitmapData* data;
        std::uint64_t version;
        int scaleX, scaleY;
        ColorTransform color;
        bool operator<(const PictureKey& o) const;
    };
    struct Picture;
    struct TextEntry;
    struct Occlusion;

    void drawObject(Pass& pass, const DisplayObject& o, const Matrix& world,
                    const ColorTransform& parentColor, bool asRoot, bool asMask, bool skipMask);
    void drawMasked(Pass& pass, const DisplayObject& o, const Matrix& world,
                    const ColorTransform& color, bool asRoot);
    void drawFiltered(Pass& pass, const DisplayObject& o, const Matrix& world,
                      const ColorTransform& color);
    void drawContent(Pass& pass, const DisplayObject& o, const Matrix& world,
                     const ColorTransform& color);
    void drawBitmap(Pass& pass, const Bitmap& bitmap, const Matrix& world,
                    const ColorTransform& color);
    // drawBitmap's cases: turned or freely scaled, and whole-number scales. The latter's
    // pictures are laid straight in (small or faded), copied on whole pixels, or else painted
    // through cairo; `prepared` is the copy at the scale, when one is made.
    void drawTurnedBitmap(Pass& pass, const Bitmap& bitmap, const Matrix& world,
                          const ColorTransform& color);
    void drawBlockBitmap(Pass& pass, const Bitmap& bitmap, const Matrix& world,
                         const ColorTransform& color, int kx, int ky);
    void layBlocks(Pass& pass, const Bitmap& bitmap, const PixelView& px, const Matrix& m,
                   double alpha);
    // False when the frame's pixels cannot be reached (nothing drawn).
    bool copyBlocks(Pass& pass, const Bitmap& bitmap, const Picture* prepared, const Matrix& m,
                    bool opaque);
    void paintBlocks(Pass& pass, cairo_surface_t* source, const Matrix& m, bool opaque,
                     double alpha);
    void drawVector(Pass& pass, const DisplayObject& o, const Graphics& graphics,
                    const Matrix& world, const ColorTransform& color);
    void drawText(Pass& pass, const TextField& field, const Matrix& world,
                  const ColorTransform& color);
    // Draws the object's own look (not its children) through a snapshot when caching is on.
    // `paint(cr, alpha)` draws the look in the object's space; `paintsWithAlpha` says it can
    // apply an alpha itself (else a coloured or faded direct draw goes through a copy).
    // `keepTransparent`: a colour transform leaves undrawn pixels empty.
    // `rowsOf`, when given, is the vector drawing of the look: when its snapshot is built and
    // every row of it is one value, only its rows are kept (see setLeanLooks).
    template <class Paint>
    void drawCachedLook(Pass& pass, const DisplayObject& o, const Rectangle& localBounds,
                        const Matrix& world, const ColorTransform& color, Paint&& paint,
                        bool keepTransparent, bool paintsWithAlpha,
                        const Graphics* rowsOf = nullptr);
    // `owner` is the object whose look the snapshot is (its uncovered parts limit the drawing).
    void composite(Pass& pass, Snapshot& snap, double x, double y, const ColorTransform& color,
                   bool keepTransparent, const DisplayObject* owner = nullptr);
    // composite() for a snapshot kept as its rows.
    void compositeRows(Pass& pass, Snapshot& snap, double x, double y, const ColorTransform& color,
                       bool keepTransparent, const DisplayObject* owner);
    // Whether drawBlockBitmap lays the picture from itself, block by block.
    bool laysBlocks(const BitmapData& data, const Matrix& world, const ColorTransform& color,
                    int kx, int ky) const;
    const Picture* picture(const BitmapData& data, int scaleX, int scaleY,
                           const ColorTransform& color);
    // Before a stage frame, from the top object down: marks the looks that opaque art drawn
    // after them will cover wholly, so they are not drawn.
    void findCovered(Occlusion& occ, const DisplayObject& o, const Matrix& world,
                     const ColorTransform& parentColor);
    // Marks a look hidden when the snapshot it will be composited from lies under opaque art.
    bool hideCachedLook(Occlusion& occ, const DisplayObject& o, const Rectangle& localBounds,
                        const Matrix& world) const;
    // Adds what the object will replace with opaque pixels this frame, when it will.
    bool addOpaqueSnapshot(Occlusion& occ, const DisplayObject& o, const Matrix& world,
                           const ColorTransform& color) const;
    bool addOpaqueBitmap(Occlusion& occ, const Bitmap& bitmap, const Matrix& world,
                         const ColorTransform& color) const;
    const LaidOutText& textOf(const TextField& field);
    void sweep();
    // Lays the frame writes recorded so far, before anything that draws through cairo.
    void settle(Pass& pass);
    // Lays what is recorded under `area` of the frame (device pixels) only.
    void settleUnder(Pass& pass, const BlitClip& area);

    std::unordered_map<const DisplayObject*, std::unique_ptr<Snapshot>> snapshots;
    std::unordered_map<const DisplayObject*, std::unique_ptr<Snapshot>> filtered;
    std::map<PictureKey, std::unique_ptr<Picture>> pictures;
    std::unordered_map<const TextField*, std::unique_ptr<TextEntry>> texts;
    // This frame's hidden looks and the uncovered parts of partly covered ones (kept for their
    // buckets).
    std::unordered_set<const DisplayObject*> hiddenLooks;
    std::unordered_map<const DisplayObject*, std::vector<BlitClip>> uncoveredParts;
    std::uint64_t frame = 0;
    Stats counters;
    std::unique_ptr<BandPool> pool;
    std::unique_ptr<FrameWrites> writes;
    long pixelsABand = PIXELS_A_BAND;
    bool leanLooks = true;
};

} // namespace platform::render
