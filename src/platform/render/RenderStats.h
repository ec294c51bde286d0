#pragma once
// What the renderer did in its last frame, for tests and benchmarks.

struct RenderStats {
    int drawCalls = 0;     // every draw call of the frame, shadow pass included
    int batches = 0;       // mesh + material groups drawn
    int instances = 0;     // mesh renderers drawn
    int sprites = 0;       // sprites and 3D texts drawn
    int particles = 0;     // particles drawn (one instanced call for all of them)
    int triangles = 0;     // in the main pass
    int shadowPasses = 0;  // 0 when nothing that casts moved
    int pictures = 0;      // mesh pictures made this frame
    // Wall time on the calling thread, microseconds. `prepareUs` is our own work alone: walking the
    // scene into the frame list (batching, sorting, laying out the UI). `submitUs` is the GL backend
    // drawing it and making new mesh pictures, mostly the driver's work (with a software rasterizer,
    // some of the drawing too).
    double prepareUs = 0;
    double submitUs = 0;
};
