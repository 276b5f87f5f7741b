# Saves "<model>.png" (512 x 512) beside each chosen .skp file, the picture the
# VOQVR album upload sends with the model.
require 'sketchup.rb'

module VOQ
  module ExportThumb
    SIZE = 512

    def self.export_for(path)
      if Sketchup.active_model.path != path
        return false unless Sketchup.open_file(path)
      end
      picture = File.join(File.dirname(path), File.basename(path, '.skp') + '.png')
      view = Sketchup.active_model.active_view
      view.zoom_extents
      view.write_image(filename: picture, width: SIZE, height: SIZE, antialias: true, transparent: false)
    end

    def self.export_folder
      folder = UI.select_directory(title: 'VOQVR: 选择要生成缩略图的文件夹')
      return unless folder
      done = Dir.glob(File.join(folder, '*.skp')).count { |skp| export_for(skp) }
      UI.messagebox("已生成 #{done} 张缩略图")
    end

    unless file_loaded?(__FILE__)
      UI.menu('Extensions').add_item('VOQVR 批量生成缩略图') { export_folder }
      file_loaded(__FILE__)
    end
  end
end
