#pragma once

// Links one small OpenGL shader program whose shaders Qt may keep in its
// disk cache of shader programs, as Qt's scene graph does at a web page's
// first paint; needs an application object. Whether it linked.
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>

inline bool LinkCacheableShaderProgram()
{
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    bool linked = context.create() && context.makeCurrent(&surface);
    if (linked) {
        QOpenGLShaderProgram program;
        linked = program.addCacheableShaderFromSourceCode(QOpenGLShader::Vertex,
                                                          "attribute highp vec4 v; void main() { gl_Position = v; }")
                 && program.addCacheableShaderFromSourceCode(QOpenGLShader::Fragment,
                                                             "void main() { gl_FragColor = vec4(0.08, 0.67, 0.84, 1.0); }")
                 && program.link();
        context.doneCurrent();
    }
    return linked;
}
