// Included last by a file that includes Xlib: Xlib's plain-word macros end
// there, since Qt and our own code use those words (the unity build puts
// other files after it). No include guard: every such file ends with it.
#undef Always
#undef Bool
#undef Complex
#undef CursorShape
#undef DestroyAll
#undef Expose
#undef False
#undef FocusIn
#undef FocusOut
#undef FontChange
#undef GrayScale
#undef KeyPress
#undef KeyRelease
#undef None
#undef Status
#undef Success
#undef True
#undef Unsorted
