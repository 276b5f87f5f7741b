# VOQVR thumbnail exporter for SketchUp: registers the extension that saves a
# PNG picture beside every model it is asked for.
require 'sketchup.rb'
require 'extensions.rb'

module VOQ
  module ExportThumb
    unless file_loaded?(__FILE__)
      ext = SketchupExtension.new('VOQVR 缩略图导出', 'export_thumb/main')
      ext.description = 'Saves a PNG picture of each model beside its .skp file for the VOQVR upload.'
      ext.version = '1.0.0'
      ext.creator = 'VOQVR'
      Sketchup.register_extension(ext, true)
      file_loaded(__FILE__)
    end
  end
end
